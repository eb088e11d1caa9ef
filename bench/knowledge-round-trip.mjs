// Reading a note into the rich editor's document and writing it back after one edit, against
// marked's lexer alone on the same text: a 2,000-block note with 20 charts and 10 runbooks.
//
//   node bench/knowledge-round-trip.mjs [--runs 7]
//
// The engine is bundled from web/src with Vite first and runs under Node with jsdom.
import { mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { bigNote } from './knowledge/bigNote.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const WEB = path.join(ROOT, 'web');
const args = process.argv.slice(2);
const at = args.indexOf('--runs');
const RUNS = at >= 0 ? Number(args[at + 1]) : 7;
const require = createRequire(path.join(WEB, 'package.json'));

async function bundleEngine() {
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
      lib: { entry: path.join(ROOT, 'bench/knowledge/round-trip-entry.ts'), formats: ['es'], fileName: 'engine' },
    },
  });
  return { engine: await import(pathToFileURL(path.join(outDir, 'engine.js')).href), outDir };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const { JSDOM } = require('jsdom');
const dom = new JSDOM('<!doctype html><html><body></body></html>');
for (const key of ['window', 'document', 'navigator', 'Node', 'HTMLElement', 'Element', 'DOMParser', 'getComputedStyle', 'MutationObserver']) {
  globalThis[key] ??= dom.window[key];
}

const { engine: lib, outDir } = await bundleEngine();
try {
  const { editor, marked } = lib.mountTestEditor('');
  const engine = lib.knowledgeMarkdownEngine(editor, marked);
  const serialize = lib.markdownSerializer(engine);
  const text = bigNote();
  const lexTimes = [];
  const roundTimes = [];
  for (let run = 0; run < RUNS; run += 1) {
    let start = performance.now();
    marked.lexer(text);
    lexTimes.push(performance.now() - start);
    start = performance.now();
    const read = lib.readKnowledgeMarkdown(engine, text, {});
    // One character typed at the end of the first paragraph.
    const first = read.doc.child(0);
    const changed = first.type.create(first.attrs, first.content.addToEnd(engine.schema.text('x')));
    const written = lib.writeKnowledgeMarkdown(read.doc.copy(read.doc.content.replaceChild(0, changed)), read, serialize);
    roundTimes.push(performance.now() - start);
    if (!written.endsWith(text.slice(read.pieces[0].end))) throw new Error('the write-back changed untouched text');
  }
  const lex = median(lexTimes);
  const round = median(roundTimes);
  console.log(`note: ${text.length} characters, ${RUNS} runs (median)`);
  console.log(`marked lexer alone:       ${lex.toFixed(1)} ms`);
  console.log(`read + one-edit write:    ${round.toFixed(1)} ms  (${(round / lex).toFixed(2)}x)`);
  editor.destroy();
} finally {
  await rm(outDir, { recursive: true, force: true });
}
