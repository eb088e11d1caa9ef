import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';

interface BundleGraphChunk {
  isEntry: boolean;
  facadeModuleId: string | null;
  imports: string[];
  dynamicImports: string[];
  css: string[];
}

/**
 * Writes the chunk graph of a build (which chunk imports which, and its CSS) beside the
 * output folder, so the size budget can tell the entry route's files from lazy ones. It
 * stays out of dist/ because the desktop build embeds everything there.
 */
function bundleGraph(file = 'node_modules/.tmp/bundle-graph.json'): Plugin {
  let root = process.cwd();
  let productOutput = true;
  return {
    name: 'keph-bundle-graph',
    apply: 'build',
    configResolved(config) {
      root = config.root;
      // Test builds of the same configuration into other folders must not replace the graph
      // of the product build that the size budget measures.
      productOutput = path.resolve(root, config.build.outDir) === path.resolve(root, 'dist');
    },
    generateBundle(_options, bundle) {
      if (!productOutput) return;
      const chunks: Record<string, BundleGraphChunk> = {};
      for (const output of Object.values(bundle)) {
        if (output.type !== 'chunk') continue;
        const meta = (output as { viteMetadata?: { importedCss?: Set<string> } }).viteMetadata;
        chunks[output.fileName] = {
          isEntry: output.isEntry,
          facadeModuleId: output.facadeModuleId ? path.relative(root, output.facadeModuleId) : null,
          imports: output.imports,
          dynamicImports: output.dynamicImports,
          css: [...(meta?.importedCss ?? [])],
        };
      }
      const target = path.resolve(root, file);
      mkdirSync(path.dirname(target), { recursive: true });
      writeFileSync(target, `${JSON.stringify({ chunks }, null, 2)}\n`);
    },
  };
}

/**
 * The boot fetches the remote runtime configuration before it may evaluate the modules that
 * read it, and only then imports them. Announcing those chunks (and their CSS) in the host
 * page lets the browser download them while the configuration request is in flight; a
 * preload fetches without evaluating, so the order of evaluation is unchanged.
 */
function preloadBootChunks(deferred: RegExp[] = [/src\/theme\/fonts\.css$/]): Plugin {
  return {
    name: 'keph-preload-boot-chunks',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const bundle = context.bundle;
        if (!bundle) return [];
        const entry = Object.values(bundle).find((output) => output.type === 'chunk' && output.isEntry);
        if (!entry || entry.type !== 'chunk') return [];
        const scripts = new Set<string>();
        const styles = new Set<string>();
        const visit = (fileName: string) => {
          const chunk = bundle[fileName];
          if (!chunk || chunk.type !== 'chunk' || scripts.has(fileName) || fileName === entry.fileName) return;
          scripts.add(fileName);
          const meta = (chunk as { viteMetadata?: { importedCss?: Set<string> } }).viteMetadata;
          for (const css of meta?.importedCss ?? []) styles.add(css);
          chunk.imports.forEach(visit);
        };
        for (const fileName of entry.dynamicImports) {
          const facade = (bundle[fileName] as { facadeModuleId?: string | null } | undefined)?.facadeModuleId ?? '';
          if (!deferred.some((pattern) => pattern.test(facade))) visit(fileName);
        }
        return [
          ...[...scripts].map((href) => ({
            tag: 'link',
            attrs: { rel: 'modulepreload', crossorigin: true, href: `/${href}` },
            injectTo: 'head' as const,
          })),
          ...[...styles].map((href) => ({
            tag: 'link',
            attrs: { rel: 'preload', as: 'style', crossorigin: true, href: `/${href}` },
            injectTo: 'head' as const,
          })),
        ];
      },
    },
  };
}

interface Deployment {
  file: string;
  releaseHost?: unknown;
  challengeScript?: unknown;
  webShellOrigin?: unknown;
}

/**
 * Deployment values of the web UI, read from the same deployment file as the desktop build:
 * KEPH_DEPLOYMENT=test selects the loopback test deployment, KEPH_DEPLOYMENT=local the demo service
 * of scripts/run.sh, anything else the production one. A build configuration, never a run-time
 * switch.
 */
function readDeployment(): Deployment | null {
  const kind = process.env.KEPH_DEPLOYMENT;
  const name = kind === 'test' || kind === 'local' ? `deployment.${kind}.json` : 'deployment.json';
  const file = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../native/config', name);
  if (!existsSync(file)) return null;
  return { file, ...(JSON.parse(readFileSync(file, 'utf8')) as Omit<Deployment, 'file'>) };
}

function deploymentUrl(deployment: Deployment | null, key: 'releaseHost' | 'challengeScript', fallback: string): string {
  if (!deployment) return fallback;
  const value = deployment[key];
  if (typeof value !== 'string' || !/^https?:\/\/[^\s]+$/.test(value)) {
    throw new Error(`${deployment.file}: ${key} must be an http(s) address`);
  }
  return value;
}

/** The web shell's public address, used where the desktop page needs a link others can open. */
function deploymentWebShellOrigin(deployment: Deployment | null): string {
  const origin = deployment?.webShellOrigin;
  if (!deployment || origin === undefined) return '';
  if (typeof origin !== 'string' || !/^https?:\/\/[^/]+$/.test(origin)) {
    throw new Error(`${deployment.file}: webShellOrigin must be an http(s) origin`);
  }
  return origin;
}

const deployment = readDeployment();
/** The release host the web UI falls back to. */
const releaseHost = deploymentUrl(deployment, 'releaseHost', 'https://release.keph.com').replace(/\/+$/, '');
/** Where the sign-in challenge's script is loaded from: the published service, or the loopback stand-in. */
const challengeScript = deploymentUrl(deployment, 'challengeScript', 'https://challenges.cloudflare.com/turnstile/v0/api.js');

export default defineConfig({
  plugins: [react(), bundleGraph(), preloadBootChunks()],
  define: {
    __KEPH_RELEASE_HOST__: JSON.stringify(releaseHost),
    __KEPH_CHALLENGE_SCRIPT__: JSON.stringify(challengeScript),
    __KEPH_WEB_SHELL_ORIGIN__: JSON.stringify(deploymentWebShellOrigin(deployment)),
  },
  base: '/',
  server: { port: 1420, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Keep every script a file of its own: the desktop policy lists script-file hashes,
    // and inline module code would need a hash that changes with every build.
    assetsInlineLimit: 0,
    sourcemap: false,
  },
  test: {
    environment: 'node',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/i18n/testing/screenTextsSetup.ts'],
    restoreMocks: true,
  },
});
