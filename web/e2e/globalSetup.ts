import { existsSync } from 'node:fs';
import path from 'node:path';

import react from '@vitejs/plugin-react';
import { build } from 'vite';

import { DIST_DIR, KIT_DIST_DIR, WEB_DIR } from './harness/paths';

// Browser tests run against built files: the application (normally built by the test
// command just before) and the kit review page, a separate entry that is never shipped.
export default async function setup(): Promise<void> {
  if (!existsSync(path.join(DIST_DIR, 'index.html'))) {
    await build({ root: WEB_DIR, logLevel: 'warn' });
  }
  await build({
    configFile: false,
    root: WEB_DIR,
    logLevel: 'warn',
    plugins: [react()],
    build: {
      outDir: KIT_DIST_DIR,
      emptyOutDir: true,
      assetsInlineLimit: 0,
      rollupOptions: { input: path.join(WEB_DIR, 'e2e/kit/kit.html') },
    },
  });
}
