// Files in the real host: a path on the command line, the open and save dialogs (answered from a
// file, as WebDriver cannot reach native dialogs) and a save that the file system refuses.
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, beforeAll, describe, expect, inject, it } from 'vitest';
import { en } from '../support/catalogue';
import {
  AppFolders,
  channelValue,
  DialogAnswerFile,
  IDENTIFIER,
  launchDesktop,
  type DesktopApp,
  type LaunchOptions,
} from '../support/desktop';
import { programFiles, sewWithoutStamp } from '../support/fixtures';
import { waitFor } from '../support/processes';

const display = inject('display');
const CONSENT = JSON.stringify({ consent: { latestAgreedVersion: '1.0' } }, null, 2);

let apps: DesktopApp[] = [];
let folders: AppFolders[] = [];
let three: { emb: Buffer; sew: Buffer };

beforeAll(async () => {
  three = await programFiles({ lines: 3, model: 'QVM180R', comment: 'from disk' });
});

afterEach(async () => {
  await Promise.all(apps.map((a) => a.close()));
  folders.forEach((f) => f.remove());
  apps = [];
  folders = [];
});

function newFolders(): AppFolders {
  const f = new AppFolders();
  folders.push(f);
  f.write('tos-consent.json', CONSENT);
  return f;
}

async function launch(f: AppFolders, options: LaunchOptions = {}): Promise<DesktopApp> {
  const app = await launchDesktop(display, f, options);
  apps.push(app);
  await waitFor(
    () => app.session.execute<boolean>('return document.querySelector("[data-engine-ready=true]") !== null'),
    'the editor with its engine',
  );
  return app;
}

/** The program the engine holds. */
const program = (app: DesktopApp) =>
  app.session.executeAsync<{ outlines: number; dirty: boolean }>(`
    const Q = window.__velmoraTest.getProgrammer();
    const outlines = Q.GetOutlines();
    const n = outlines.length;
    outlines.forEach((o) => o.delete());
    return { outlines: n, dirty: Q.IsDirty() };`);

/** What the engine writes for the program it holds. */
const engineBytes = (app: DesktopApp, kind: 'emb' | 'sew', model = '') =>
  app.session.executeAsync<number[]>(
    `const [kind, model] = args;
    const Q = window.__velmoraTest.getProgrammer();
    const code = kind === 'emb' ? Q.SaveEmbFile('tmp/check.bin', model) : Q.SaveSewFile('tmp/check.bin');
    if (code !== 0) throw new Error('the engine could not write: ' + code);
    return Array.from(Q.FS.readFile('tmp/check.bin'));`,
    kind,
    model,
  );

const toasts = (app: DesktopApp) =>
  app.session.execute<string[]>(
    'return Array.from(document.querySelectorAll(".p-toast-message")).map((e) => e.textContent)',
  );

async function clickVisible(app: DesktopApp, testId: string): Promise<void> {
  const css = `[data-testid="${testId}"]`;
  await waitFor(
    () =>
      app.session.execute<boolean>(
        'const e = document.querySelector(arguments[0]); return !!e && e.getClientRects().length > 0',
        css,
      ),
    testId,
  );
  await app.session.clickCss(css);
}

describe('the command line', () => {
  it('the host started with an EMB path opens it; further paths are ignored', async () => {
    const f = newFolders();
    const file = path.join(f.root, 'work', 'QORS0003.emb');
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, three.emb);
    const app = await launch(f, { args: [file, path.join(f.root, 'missing.sew')] });
    await waitFor(
      async () => (await channelValue<{ path: string }>(app, 'QorFileInfo')).path === file,
      'the file from the command line',
    );
    expect(await channelValue(app, 'QorFileInfo')).toEqual({ path: file, comment: 'from disk' });
    expect(await program(app)).toEqual({ outlines: 3, dirty: false });
    expect((await channelValue<{ model: string }>(app, 'Machine')).model).toBe('QVM180R');
    expect(await toasts(app)).toEqual([]);
  });
});

describe('the dialogs', () => {
  it('Open through the dialog opens the chosen file; Save As writes into the chosen folder', async () => {
    const f = newFolders();
    const answers = new DialogAnswerFile(path.join(f.root, 'answers.json'));
    const source = path.join(f.root, 'in', 'QORS0042.emb');
    const target = path.join(f.root, 'out');
    mkdirSync(path.dirname(source), { recursive: true });
    mkdirSync(target);
    writeFileSync(source, three.emb);
    const app = await launch(f, { dialogAnswers: answers.file });

    answers.set([{ dialog: 'open', result: source }]);
    await clickVisible(app, 'file-open');
    await waitFor(
      async () => (await channelValue<{ path: string }>(app, 'QorFileInfo')).path === source,
      'the opened file',
    );
    expect(await program(app)).toEqual({ outlines: 3, dirty: false });
    expect(answers.asked()[0]).toEqual({
      dialog: 'open',
      options: {
        multiple: false,
        directory: false,
        filters: [
          { name: 'Sewing Data', extensions: ['emb', 'sew', 'dxf', 'csv'] },
          { name: 'All Files', extensions: ['*'] },
        ],
      },
    });

    // Save As SEW: the folder from the dialog, the number of the open file.
    answers.set([{ dialog: 'open', result: target }]);
    await clickVisible(app, 'file-save-as');
    await clickVisible(app, 'file-save-as-sew');
    const written = path.join(target, 'QORS0042.sew');
    await waitFor(() => existsSync(written), 'the saved file');
    await waitFor(
      async () => (await channelValue<{ path: string }>(app, 'QorFileInfo')).path === written,
      'the new path',
    );
    expect(sewWithoutStamp(readFileSync(written))).toEqual(sewWithoutStamp(await engineBytes(app, 'sew')));
    const asked = answers.asked()[1];
    expect(asked.options).toMatchObject({ directory: true, multiple: false, defaultPath: path.dirname(source) });
    await waitFor(async () => (await toasts(app)).some((t) => t.includes(en('toast.saved'))), 'Saved.');
    expect(answers.left()).toEqual([]);
  });
});

describe('a failing save', () => {
  it('saving over an existing file that cannot be written keeps its bytes and reports the failure', async () => {
    const f = newFolders();
    const folder = path.join(f.root, 'programs');
    const file = path.join(folder, 'QORS0001.emb');
    mkdirSync(folder);
    writeFileSync(file, three.emb);
    const app = await launch(f, { args: [file] });
    await waitFor(async () => (await channelValue<{ path: string }>(app, 'QorFileInfo')).path === file, 'the file');
    await app.session.executeAsync(`
      const Q = window.__velmoraTest.getProgrammer();
      for (let i = 0; i < 60; i++) Q.InputData('line', [{ x: -1000, y: -1000 + i * 6 }, { x: 1000, y: -1000 + i * 6 + 3 }]);`);
    expect((await engineBytes(app, 'emb', 'QVM180R')).length).toBeGreaterThan(16 * 1024);
    expect((await program(app)).dirty).toBe(true);
    // From now on every file the host writes may hold at most 16 KiB: the program needs more.
    app.limitHostFileSize(16 * 1024);

    await clickVisible(app, 'file-save');
    await waitFor(
      async () => (await toasts(app)).some((t) => t.includes(en('toast.failed_to_save'))),
      'the failure notification',
    );
    expect((await toasts(app)).some((t) => t.includes(en('toast.saved')))).toBe(false);
    expect(readFileSync(file)).toEqual(three.emb);
    const log = path.join(f.dataHome, IDENTIFIER, 'logs', 'Velmora.log');
    await waitFor(
      () => existsSync(log) && readFileSync(log, 'utf8').includes('file I/O error: File too large'),
      'the log line',
    );
    expect(readdirSync(folder)).toEqual(['QORS0001.emb']);
    expect((await program(app)).dirty).toBe(true);
  });
});
