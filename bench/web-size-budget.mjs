#!/usr/bin/env node
// Size budget of the web UI's entry route: the JavaScript and CSS a browser must fetch
// before the application root first renders, gzip-compressed, must stay within 300 kB.
// Everything a route or a late feature needs belongs in lazy chunks and is not counted.
//
//   node bench/web-size-budget.mjs [web/dist]
//
// It reads the chunk graph that the web build writes beside dist/ (see web/vite.config.ts):
// the entry chunk, its static imports, and the modules the boot loads in parallel before
// rendering (its dynamic imports), except those deliberately loaded after the first render.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

export const BUDGET_BYTES = 300 * 1000;
// Loaded by the boot only after the first render (the interface font's face rules).
const AFTER_FIRST_RENDER = [/^src\/theme\/fonts\.css$/];

export function entryRouteFiles(graph) {
  const chunks = graph.chunks;
  const entry = Object.keys(chunks).find((name) => chunks[name].isEntry && chunks[name].facadeModuleId === 'index.html');
  if (!entry) throw new Error('no entry chunk for index.html in the bundle graph');
  const files = new Set();
  const visit = (name) => {
    if (files.has(name) || !chunks[name]) return;
    files.add(name);
    for (const css of chunks[name].css) files.add(css);
    for (const dep of chunks[name].imports) visit(dep);
  };
  visit(entry);
  for (const name of chunks[entry].dynamicImports) {
    const facade = chunks[name]?.facadeModuleId ?? '';
    if (!AFTER_FIRST_RENDER.some((pattern) => pattern.test(facade))) visit(name);
  }
  return [...files];
}

export function measure(distDir) {
  const graphFile = path.join(distDir, '..', 'node_modules/.tmp/bundle-graph.json');
  const graph = JSON.parse(readFileSync(graphFile, 'utf8'));
  const rows = entryRouteFiles(graph).map((file) => {
    const bytes = readFileSync(path.join(distDir, file));
    return { file, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  });
  rows.sort((a, b) => b.gzip - a.gzip);
  return { rows, total: rows.reduce((sum, row) => sum + row.gzip, 0) };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const distDir = path.resolve(process.argv[2] ?? path.join(path.dirname(new URL(import.meta.url).pathname), '../web/dist'));
  const { rows, total } = measure(distDir);
  const kb = (n) => `${(n / 1000).toFixed(1)} kB`;
  for (const row of rows) console.log(`${kb(row.gzip).padStart(10)} gzip  ${kb(row.raw).padStart(10)} raw  ${row.file}`);
  console.log(`entry route: ${kb(total)} gzip of ${kb(BUDGET_BYTES)} budget`);
  if (total > BUDGET_BYTES) {
    console.error(`over budget by ${kb(total - BUDGET_BYTES)}`);
    process.exit(1);
  }
}
