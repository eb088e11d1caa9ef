import path from 'node:path';
import { fileURLToPath } from 'node:url';

import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

// Builds the chat dialogs page, a test-only entry that is never part of the shipped UI.
const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export default defineConfig({
  root: webDir,
  plugins: [react()],
  define: { __KEPH_RELEASE_HOST__: JSON.stringify('https://127.0.0.1:47833'), __KEPH_WEB_SHELL_ORIGIN__: JSON.stringify('http://127.0.0.1:47830') },
  build: {
    outDir: path.join(webDir, 'node_modules/.tmp/chat-dialogs-dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4_000,
    rollupOptions: { input: path.join(webDir, 'e2e/chat-dialogs/chat-dialogs.html') },
  },
});
