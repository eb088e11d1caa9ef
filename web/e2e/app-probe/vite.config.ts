import path from 'node:path';
import { fileURLToPath } from 'node:url';

import react from '@vitejs/plugin-react';
import { defineConfig, type Plugin } from 'vite';

// Builds the application probe page, a test-only entry that is never part of the shipped UI:
// the shipped host page, whose module script is swapped for the probe's entry.
const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

function probeEntry(): Plugin {
  return {
    name: 'keph-app-probe-entry',
    transformIndexHtml: {
      order: 'pre',
      handler(html) {
        if (!html.includes('/src/main.tsx')) throw new Error('the host page no longer names /src/main.tsx');
        return html.replace('/src/main.tsx', '/e2e/app-probe/main.ts');
      },
    },
  };
}

export default defineConfig({
  root: webDir,
  plugins: [react(), probeEntry()],
  // Tests name their remote configuration address; the fallback release host is never asked.
  define: { __KEPH_RELEASE_HOST__: JSON.stringify('http://127.0.0.1:9') },
  build: {
    outDir: path.join(webDir, 'node_modules/.tmp/app-probe-dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2_000,
    rollupOptions: { input: path.join(webDir, 'index.html') },
  },
});
