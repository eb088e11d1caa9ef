import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { defineConfig } from 'vite';

// Builds the backend-access probe page, a test-only entry that is never part of the shipped UI.
const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export default defineConfig({
  root: webDir,
  build: {
    outDir: path.join(webDir, 'node_modules/.tmp/backend-access-dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    rollupOptions: { input: path.join(webDir, 'e2e/backend-access/backend-access.html') },
  },
});
