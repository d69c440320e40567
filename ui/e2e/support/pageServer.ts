// The built page on 127.0.0.1 with the cross-origin isolation headers (the server `make run` uses).
import { DIST_DIR, SERVE_SCRIPT } from './paths';
import { startProcess } from './processes';

export interface PageServer {
  url: string;
  stop(): Promise<void>;
}

export async function startPageServer(root = DIST_DIR): Promise<PageServer> {
  const started = await startProcess('python3', [SERVE_SCRIPT, root, '0'], /at (http:\/\/127\.0\.0\.1:\d+)\//);
  return { url: started.match[1], stop: started.stop };
}
