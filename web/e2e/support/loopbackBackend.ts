import { spawn, type ChildProcess } from 'node:child_process';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const CLI = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../dev-backend/cli.mjs');

export interface LoopbackBackend {
  url: string;
  /** Calls a /__test/ control route. */
  control(method: string, route: string, body?: unknown): Promise<unknown>;
  close(): Promise<void>;
}

/** Starts dev-backend/cli.mjs on a free port, as the desktop tests do. */
export async function startLoopbackBackend(): Promise<LoopbackBackend> {
  const child: ChildProcess = spawn(process.execPath, [CLI, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const firstLine = await new Promise<string>((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`loopback backend exited with ${code}`)));
    if (!child.stdout) throw new Error('loopback backend has no output');
    createInterface({ input: child.stdout }).once('line', resolve);
  });
  const { url } = JSON.parse(firstLine) as { url: string };
  return {
    url,
    async control(method, route, body) {
      const reply = await fetch(`${url}${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
      const text = await reply.text();
      return text === '' ? null : (JSON.parse(text) as unknown);
    },
    close: () =>
      new Promise<void>((resolve) => {
        child.once('exit', () => resolve());
        child.kill('SIGTERM');
      }),
  };
}
