// A page built from the web UI's own backend-access modules, for browser tests: the API base
// comes from the address (?api=...), and the modules are exposed on `window.__harness`.
const api = new URLSearchParams(location.search).get('api') ?? '';
(globalThis as { __APP_RUNTIME_CONFIG__?: Record<string, unknown> }).__APP_RUNTIME_CONFIG__ = {
  VITE_APP_SHELL: 'web',
  VITE_API_BASE_URL: api,
};

// Imported only after the runtime configuration is in place, as the boot does.
void import('./exposed').then((modules) => {
  Object.assign(window, { __harness: modules });
  document.body.dataset.ready = 'true';
});
