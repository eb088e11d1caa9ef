import path from 'node:path';
import { fileURLToPath } from 'node:url';

import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

// Builds the skills console page, a test-only entry that is never part of the shipped UI.
const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export default defineConfig({
  root: webDir,
  plugins: [react()],
  define: { __KEPH_RELEASE_HOST__: JSON.stringify('http://127.0.0.1:9') },
  build: {
    outDir: path.join(webDir, 'node_modules/.tmp/skills-dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2_000,
    rollupOptions: { input: path.join(webDir, 'e2e/skills/skills.html') },
  },
});
