// JSON Lines parsing throughput of the HTTP client's `streamJsonLines` against a plain
// TextDecoder + split baseline, on the same 50 MB stream of small events cut into 16 KiB
// pieces (lines and multi-byte characters fall across piece boundaries).
//
//   node bench/json-lines.mjs [--mb 50] [--runs 7]
//
// The client is bundled from web/src with Vite first, so the real module runs under Node.
import { mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const WEB = path.join(ROOT, 'web');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const TOTAL_MB = option('mb', 50);
const RUNS = option('runs', 7);
const PIECE = 16 * 1024;

async function bundleClient() {
  const require = createRequire(path.join(WEB, 'package.json'));
  const { build } = await import(pathToFileURL(require.resolve('vite')).href);
  const outDir = await mkdtemp(path.join(tmpdir(), 'keph-bench-'));
  await build({
    configFile: false,
    root: WEB,
    logLevel: 'warn',
    build: {
      outDir,
      emptyOutDir: true,
      minify: false,
      lib: { entry: path.join(WEB, 'src/http/index.ts'), formats: ['es'], fileName: 'http' },
    },
  });
  const module = await import(pathToFileURL(path.join(outDir, 'http.js')).href);
  return { module, cleanup: () => rm(outDir, { recursive: true, force: true }) };
}

function makePieces() {
  const lines = [];
  let size = 0;
  for (let seq = 0; size < TOTAL_MB * 1024 * 1024; seq += 1) {
    const line = `${JSON.stringify({ type: 'answer_delta', seq, session_uuid: 'sess-0001', payload: { text: `token ${seq} 你好`, run: 'r1' } })}\n`;
    lines.push(line);
    size += Buffer.byteLength(line);
  }
  const bytes = new TextEncoder().encode(lines.join(''));
  const pieces = [];
  for (let at = 0; at < bytes.length; at += PIECE) pieces.push(bytes.subarray(at, at + PIECE));
  return { pieces, bytes: bytes.length, events: lines.length };
}

function streamOf(pieces) {
  let next = 0;
  return new ReadableStream({
    pull(controller) {
      if (next < pieces.length) controller.enqueue(pieces[next++]);
      else controller.close();
    },
  });
}

async function baseline(pieces) {
  const reader = streamOf(pieces).getReader();
  const decoder = new TextDecoder();
  let rest = '';
  let count = 0;
  for (;;) {
    const { done, value } = await reader.read();
    const text = done ? rest + decoder.decode() : rest + decoder.decode(value, { stream: true });
    const lines = text.split('\n');
    rest = done ? '' : lines.pop();
    for (const line of lines) {
      if (line.trim() !== '') {
        JSON.parse(line);
        count += 1;
      }
    }
    if (done) return count;
  }
}

async function client(module, pieces) {
  globalThis.fetch = async () => new Response(streamOf(pieces));
  let count = 0;
  for await (const _event of module.streamJsonLines('https://bench.invalid/stream', { timeoutMs: 300_000 })) count += 1;
  return count;
}

async function time(run) {
  const start = performance.now();
  const count = await run();
  return { ms: performance.now() - start, count };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const { module, cleanup } = await bundleClient();
module.configureHttpClient({ getApiBaseUrl: () => '', isDesktopShell: () => false });
const { pieces, bytes, events } = makePieces();
const mb = bytes / (1024 * 1024);
console.log(`stream: ${mb.toFixed(1)} MB, ${events} events, ${pieces.length} pieces of ${PIECE} bytes; node ${process.version}`);

// One warm-up of each, then alternating runs so both see the same machine state.
await baseline(pieces);
await client(module, pieces);
const results = { baseline: [], client: [] };
for (let run = 0; run < RUNS; run += 1) {
  for (const [name, fn] of [['baseline', () => baseline(pieces)], ['client', () => client(module, pieces)]]) {
    const { ms, count } = await time(fn);
    if (count !== events) throw new Error(`${name} parsed ${count} of ${events} events`);
    results[name].push(ms);
  }
}
const base = median(results.baseline);
const ours = median(results.client);
const row = (name, ms) => `${name.padEnd(34)} ${ms.toFixed(0).padStart(6)} ms  ${(mb / (ms / 1000)).toFixed(1).padStart(6)} MB/s`;
console.log(row('TextDecoder + split (baseline)', base));
console.log(row('httpClient.streamJsonLines', ours));
console.log(`ratio (client / baseline, median of ${RUNS}): ${(ours / base).toFixed(2)}x  (goal <= 1.30x)`);
await cleanup();
