// The real `velmora` under WebKitWebDriver, with application folders of its own.
import { randomUUID } from 'node:crypto';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readlinkSync,
  realpathSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { execFileSync, spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { HOST_BIN, HOST_WRAPPER } from './paths';
import { isRunning, processesWithEnv, stopProcess, waitFor } from './processes';
import { WebDriverSession } from './webdriver';

export const IDENTIFIER = 'com.harwick.velmora';
export const ORIGIN = 'velmora://localhost';

/** A test's application folders ($XDG_CONFIG_HOME, $XDG_DATA_HOME), kept across launches. */
export class AppFolders {
  readonly root = mkdtempSync(path.join(tmpdir(), 'velmora-e2e-'));
  readonly configHome = path.join(this.root, 'config');
  readonly dataHome = path.join(this.root, 'data');
  /** The application-data folder with the store files. */
  readonly appData = path.join(this.configHome, IDENTIFIER);

  file(name: string): string {
    return path.join(this.appData, name);
  }

  write(name: string, content: string): void {
    mkdirSync(path.dirname(this.file(name)), { recursive: true });
    writeFileSync(this.file(name), content);
  }

  read(name: string): string | null {
    return existsSync(this.file(name)) ? readFileSync(this.file(name), 'utf8') : null;
  }

  json(name: string): unknown {
    const t = this.read(name);
    return t === null ? null : JSON.parse(t);
  }

  remove(): void {
    rmSync(this.root, { recursive: true, force: true });
  }
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

export interface DesktopApp {
  session: WebDriverSession;
  folders: AppFolders;
  /** The host's exit code once it has ended (null while it runs). */
  exitCode(): number | null;
  waitForExit(timeoutMs?: number): Promise<number>;
  /** Every process of this launch that still runs (the host, its web processes, a restarted host). */
  processes(): number[];
  /**
   * Limits the size of the files the host process itself may write (its web processes, already
   * running, keep theirs); a longer write fails with EFBIG.
   */
  limitHostFileSize(bytes: number): void;
  /** Ends the session and every process of this launch. */
  close(): Promise<void>;
}

export interface LaunchOptions {
  /** Command-line arguments after --automation: the files to open. */
  args?: string[];
  /** A file of answers for the host's dialogs (see DialogAnswers). */
  dialogAnswers?: string;
}

/** Starts the host for automation (with --automation) and waits until its page is up. */
export async function launchDesktop(
  display: string,
  folders: AppFolders,
  options: LaunchOptions = {},
): Promise<DesktopApp> {
  const tag = randomUUID();
  const exitFile = path.join(folders.root, `exit-${tag}`);
  const port = await freePort();
  const env = {
    ...process.env,
    DISPLAY: display,
    XDG_CONFIG_HOME: folders.configHome,
    XDG_DATA_HOME: folders.dataHome,
    VELMORA_E2E_BIN: HOST_BIN,
    VELMORA_E2E_EXIT: exitFile,
    VELMORA_E2E_TAG: tag,
    // No update check leaves this machine.
    VELMORA_UPDATE_URL: 'http://127.0.0.1:9',
    ...(options.dialogAnswers ? { VELMORA_TEST_DIALOG_ANSWERS: options.dialogAnswers } : {}),
  };
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const stopAll = async () => {
    await stopProcess(driver);
    for (const pid of processesWithEnv('VELMORA_E2E_TAG', tag)) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // already gone
      }
    }
  };
  try {
    await waitFor(async () => (await fetch(`${base}/status`)).ok, 'WebKitWebDriver', 10000);
    const session = await WebDriverSession.create(base, {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary: HOST_WRAPPER, args: ['--automation', ...(options.args ?? [])] },
      },
    });
    await waitFor(
      () => session.execute<boolean>('return document.readyState === "complete" && !!window.__velmoraTest'),
      'the page under automation',
      20000,
    );
    const exitCode = () => (existsSync(exitFile) ? Number(readFileSync(exitFile, 'utf8').trim()) : null);
    return {
      session,
      folders,
      exitCode,
      waitForExit: (timeoutMs = 10000) =>
        waitFor(() => (exitCode() === null ? null : { code: exitCode()! }), 'the host to end', timeoutMs).then(
          (r) => r.code,
        ),
      processes: () => processesWithEnv('VELMORA_E2E_TAG', tag).filter(isRunning),
      limitHostFileSize: (bytes) => {
        const host = realpathSync(HOST_BIN);
        const pids = processesWithEnv('VELMORA_E2E_TAG', tag).filter((pid) => {
          try {
            return readlinkSync(`/proc/${pid}/exe`) === host;
          } catch {
            return false;
          }
        });
        if (pids.length !== 1) throw new Error(`expected one host process, found ${pids.length}`);
        execFileSync('prlimit', ['--pid', String(pids[0]), `--fsize=${bytes}`]);
      },
      close: async () => {
        await session.delete().catch(() => undefined);
        await stopAll();
      },
    };
  } catch (e) {
    await stopAll();
    throw e;
  }
}

/** The page's state channel value, read through the test door. */
export function channelValue<T>(app: DesktopApp, key: string): Promise<T> {
  return app.session.execute<T>('return window.__velmoraTest.channel(arguments[0])', key);
}

/** The dialog answers of a test: what the host's dialogs answer, and what they were asked. */
export class DialogAnswerFile {
  constructor(readonly file: string) {
    this.set([]);
  }

  set(answers: { dialog: 'open' | 'save' | 'message'; result: unknown }[]): void {
    writeFileSync(this.file, JSON.stringify({ answers, asked: this.asked() }));
  }

  asked(): { dialog: string; options: Record<string, unknown> }[] {
    if (!existsSync(this.file)) return [];
    return (JSON.parse(readFileSync(this.file, 'utf8')) as { asked?: [] }).asked ?? [];
  }

  left(): unknown[] {
    return (JSON.parse(readFileSync(this.file, 'utf8')) as { answers: unknown[] }).answers;
  }
}
