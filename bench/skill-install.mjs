// The marketplace install path of the skills console (read the package with progress into one
// buffer, then its SHA-256 digest check) against a plain fetch into an ArrayBuffer, on the
// same package served by a loopback HTTP server.
//
//   node bench/skill-install.mjs [--mb 30] [--runs 7]
//
// The two modules are bundled from web/src with Vite first, so the real code runs under Node.
import { createHash, randomBytes } from 'node:crypto';
import { mkdtemp, rm } from 'node:fs/promises';
import http from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const WEB = path.join(ROOT, 'web');
const MARKET = path.join(WEB, 'src/modules/skill-management');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const SIZE = option('mb', 30) * 1024 * 1024;
const RUNS = option('runs', 7);

async function bundle() {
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
      lib: {
        entry: { body: path.join(MARKET, 'marketplace/readPackageBody.ts'), digest: path.join(MARKET, 'model/packageDigest.ts') },
        formats: ['es'],
      },
    },
  });
  const load = (name) => import(pathToFileURL(path.join(outDir, `${name}.js`)).href);
  return { body: await load('body'), digest: await load('digest'), cleanup: () => rm(outDir, { recursive: true, force: true }) };
}

const packageBytes = randomBytes(SIZE);
const sha256 = createHash('sha256').update(packageBytes).digest('hex');
const server = http.createServer((_req, res) => {
  res.writeHead(200, { 'Content-Type': 'application/gzip', 'Content-Length': packageBytes.length });
  res.end(packageBytes);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/pkg.tar.gz`;

const { body, digest, cleanup } = await bundle();

async function baseline() {
  const buffer = await (await fetch(url)).arrayBuffer();
  return buffer.byteLength;
}

async function install() {
  let updates = 0;
  const bytes = await body.readPackageBody(await fetch(url), SIZE, () => (updates += 1));
  const check = await digest.checkPackage(bytes, sha256, SIZE);
  if (check !== 'ok' || updates === 0) throw new Error(`install path failed: ${check}`);
  return bytes.byteLength;
}

async function time(run) {
  const start = performance.now();
  const length = await run();
  if (length !== SIZE) throw new Error(`read ${length} of ${SIZE} bytes`);
  return performance.now() - start;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`package: ${(SIZE / 1024 / 1024).toFixed(0)} MiB over loopback HTTP; node ${process.version}`);
await baseline();
await install();
const results = { baseline: [], install: [] };
for (let run = 0; run < RUNS; run += 1) {
  results.baseline.push(await time(baseline));
  results.install.push(await time(install));
}
const base = median(results.baseline);
const ours = median(results.install);
const row = (name, ms) => `${name.padEnd(40)} ${ms.toFixed(0).padStart(6)} ms`;
console.log(row('fetch + arrayBuffer (baseline)', base));
console.log(row('read with progress + SHA-256 check', ours));
console.log(`ratio (install / baseline, median of ${RUNS}): ${(ours / base).toFixed(2)}x  (goal <= 1.50x)`);
server.close();
await cleanup();
