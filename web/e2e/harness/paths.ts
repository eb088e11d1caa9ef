import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const WEB_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const DIST_DIR = path.join(WEB_DIR, 'dist');
export const KIT_DIST_DIR = path.join(WEB_DIR, 'node_modules/.tmp/kit-dist');
export const APP_PROBE_DIST_DIR = path.join(WEB_DIR, 'node_modules/.tmp/app-probe-dist');
export const APP_PROBE_PAGE = 'index.html';
export const CHAT_RENDER_DIST_DIR = path.join(WEB_DIR, 'node_modules/.tmp/chat-render-dist');
export const SKILLS_DIST_DIR = path.join(WEB_DIR, 'node_modules/.tmp/skills-dist');
export const BACKEND_ACCESS_DIST_DIR = path.join(WEB_DIR, 'node_modules/.tmp/backend-access-dist');
export const CHAT_DIALOGS_DIST_DIR = path.join(WEB_DIR, 'node_modules/.tmp/chat-dialogs-dist');
export const RUM_TEST_DIST_DIR = path.join(WEB_DIR, 'node_modules/.tmp/rum-test-dist');
export const KNOWLEDGE_DIST_DIR = path.join(WEB_DIR, 'node_modules/.tmp/knowledge-dist');
export const TEST_RESULTS_DIR = path.join(WEB_DIR, 'test-results');
export const CHANNELS_DIST_DIR = path.join(WEB_DIR, 'node_modules/.tmp/channels-dist');
