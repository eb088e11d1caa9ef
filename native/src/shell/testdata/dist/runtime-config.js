window.__APP_RUNTIME_CONFIG__ = {};
