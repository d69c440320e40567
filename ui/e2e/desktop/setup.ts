import { existsSync } from 'node:fs';
import type { TestProject } from 'vitest/node';
import { startDisplay } from '../support/display';
import { HOST_BIN } from '../support/paths';

declare module 'vitest' {
  export interface ProvidedContext {
    display: string;
  }
}

export default async function setup(project: TestProject) {
  if (!existsSync(HOST_BIN)) throw new Error(`${HOST_BIN} is not built (make host)`);
  const display = await startDisplay();
  project.provide('display', display.name);
  return () => display.stop();
}
