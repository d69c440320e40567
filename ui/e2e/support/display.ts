// An X display for the desktop tests: the one given in DISPLAY, else an Xvfb of our own.
import { spawn, type ChildProcess } from 'node:child_process';
import { stopProcess } from './processes';

export interface Display {
  name: string;
  stop(): Promise<void>;
}

export async function startDisplay(): Promise<Display> {
  if (process.env.DISPLAY) return { name: process.env.DISPLAY, stop: async () => undefined };
  const child: ChildProcess = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const number = await new Promise<string>((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not report a display')), 10000);
    child.stdio[3]!.on('data', (chunk: Buffer) => {
      out += chunk.toString();
      const m = out.match(/^(\d+)\n/);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
  return { name: `:${number}`, stop: () => stopProcess(child) };
}
