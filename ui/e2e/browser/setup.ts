import type { TestProject } from 'vitest/node';
import { startPageServer } from '../support/pageServer';

declare module 'vitest' {
  export interface ProvidedContext {
    pageUrl: string;
  }
}

export default async function setup(project: TestProject) {
  const server = await startPageServer();
  project.provide('pageUrl', server.url);
  return () => server.stop();
}
