// Where the end-to-end tests find the built page, the host and the repository's scripts.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export const UI_DIR = path.resolve(here, '..', '..');
export const REPO_DIR = path.resolve(UI_DIR, '..');
export const DIST_DIR = process.env.VELMORA_E2E_DIST ?? path.join(UI_DIR, 'dist');
export const HOST_BIN = process.env.VELMORA_E2E_HOST ?? path.join(REPO_DIR, 'build', 'host', 'velmora');
export const SERVE_SCRIPT = path.join(REPO_DIR, 'scripts', 'serve.py');
export const HOST_WRAPPER = path.join(here, 'run-host.sh');
