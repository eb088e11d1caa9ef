// Runs the chat engine benchmarks: bundles the TypeScript entry with rolldown (from web/'s
// dependencies) into a temporary module and runs it in this Node process.
//   node bench/chat-engine/run.mjs [history-bench.ts]   (default: engine-bench.ts)
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.resolve(here, '../../web');
const require = createRequire(path.join(web, 'package.json'));
const { rolldown } = await import(pathToFileURL(require.resolve('rolldown')).href);

const out = await mkdtemp(path.join(tmpdir(), 'keph-chat-bench-'));
try {
  const bundle = await rolldown({ input: path.join(here, process.argv[2] ?? 'engine-bench.ts'), platform: 'node', cwd: web, logLevel: 'warn' });
  await bundle.write({ dir: out, format: 'esm', entryFileNames: 'bench.mjs' });
  await import(pathToFileURL(path.join(out, 'bench.mjs')).href);
} finally {
  await rm(out, { recursive: true, force: true });
}
