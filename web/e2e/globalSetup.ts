import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';

import { DIST_DIR, RUM_TEST_DIST_DIR, WEB_DIR } from './harness/paths';

// Browser tests run against built files: the application (normally built by the test
// command just before) and the test-only pages: the kit review page, the backend-access page
// and the application probe (the shipped entry with a handle on its backend access).
// Builds run as their own processes so they are production builds whatever this runner sets.
function viteBuild(args: string[], env: Record<string, string> = {}): void {
  execFileSync(process.execPath, [path.join(WEB_DIR, 'node_modules/vite/bin/vite.js'), 'build', '--logLevel', 'warn', ...args], {
    cwd: WEB_DIR,
    env: { ...process.env, NODE_ENV: 'production', ...env },
    stdio: 'inherit',
  });
}

export default function setup(): void {
  if (!existsSync(path.join(DIST_DIR, 'index.html'))) viteBuild([]);
  viteBuild(['--config', 'e2e/kit/vite.config.ts']);
  viteBuild(['--config', 'e2e/backend-access/vite.config.ts']);
  viteBuild(['--config', 'e2e/app-probe/vite.config.ts']);
  viteBuild(['--config', 'e2e/chat-dialogs/vite.config.ts']);
  // The monitoring test build: the application with an environment, a version and the small
  // in-repo monitoring library that the product build leaves out.
  viteBuild(['--mode', 'rum-test', '--outDir', RUM_TEST_DIST_DIR], { KEPH_DEPLOYMENT: 'test', VITE_RUM_BUILD_VERSION: '0.1.84-rum-test' });
  viteBuild(['--config', 'e2e/knowledge/vite.config.ts']);
  viteBuild(['--config', 'e2e/chat-render/vite.config.ts']);
  viteBuild(['--config', 'e2e/skills/vite.config.ts']);
  viteBuild(['--config', 'e2e/channels/vite.config.ts']);
}
