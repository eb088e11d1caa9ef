import { defineConfig } from 'vitest/config';

// Browser tests drive Debian's Chromium through playwright-core against the built UI
// and the loopback backend; they run one file at a time to keep ports and browsers apart.
export default defineConfig({
  test: {
    include: ['e2e/**/*.test.ts'],
    globalSetup: ['e2e/globalSetup.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
