export { CHROMIUM_ARGS, CHROMIUM_PATH, recordPolicyViolations, startBrowser, type StartedBrowser } from './browser';
export {
  REMOTE_CONFIG_PATH,
  scriptReleaseHost,
  startBackend,
  startSkillMarketplace,
  type ReleaseHostScript,
  type StartedBackend,
  type StartedSkillMarketplace,
} from './backend';
export {
  APP_PROBE_DIST_DIR,
  APP_PROBE_PAGE,
  BACKEND_ACCESS_DIST_DIR,
  CHAT_DIALOGS_DIST_DIR,
  CHAT_RENDER_DIST_DIR,
  DIST_DIR,
  KIT_DIST_DIR,
  KNOWLEDGE_DIST_DIR,
  CHANNELS_DIST_DIR,
  RUM_TEST_DIST_DIR,
  SCHEDULED_TASKS_DIST_DIR,
  SKILLS_DIST_DIR,
  TEST_RESULTS_DIR,
  WEB_DIR,
} from './paths';
export { serveWebUi, type ServeOptions, type WebUiServer } from './staticServer';
export { signedInWebUiConfig } from './signedInConfig';
