// Deployment hook: a deployment may replace this file to preset settings, e.g.
//   window.__APP_RUNTIME_CONFIG__ = { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: 'https://…' };
// As shipped it only makes sure the object exists.
window.__APP_RUNTIME_CONFIG__ = window.__APP_RUNTIME_CONFIG__ || {};
