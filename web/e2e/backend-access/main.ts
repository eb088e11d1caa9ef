// A page built from the web UI's own backend-access modules for browser tests, which drive
// them through `window.__harness`. The served runtime-config.js presets the API base.
void import('./exposed').then((modules) => {
  Object.assign(window, { __harness: modules });
  document.body.dataset.ready = 'true';
});
