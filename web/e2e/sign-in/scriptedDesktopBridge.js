// A scripted stand-in for the desktop shell's command channel, installed before the page's own
// scripts. It answers the commands the sign-in flow uses (deep links, opener, token store, the
// HTTP facility over the page's fetch) and records what the page asked for, so a browser test
// can drive the desktop-shell sign-in without the native program.
(() => {
  const listeners = new Map();
  // The credential store outlives a reload of the page, as the real one does.
  const TOKENS_KEY = '__scripted-credential-store';
  const tokens = new Map(JSON.parse(sessionStorage.getItem(TOKENS_KEY) ?? '[]'));
  const saveTokens = () => sessionStorage.setItem(TOKENS_KEY, JSON.stringify([...tokens]));
  const opened = [];
  const requests = new Map();
  const bodies = new Map();
  let nextId = 1;
  const toBase64 = (bytes) => {
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (char) => char.charCodeAt(0));

  const commands = {
    report_frontend_ready: () => true,
    'deep_link.get_current': () => window.__scriptedLaunchLinks ?? null,
    'opener.open_url': ({ url }) => {
      opened.push(url);
      return null;
    },
    token_store_get: ({ scope }) => tokens.get(scope) ?? null,
    token_store_set: ({ scope, token }) => {
      tokens.set(scope, token);
      saveTokens();
      return true;
    },
    token_store_delete: ({ scope }) => {
      tokens.delete(scope);
      saveTokens();
      return true;
    },
    'event.listen': () => null,
    'event.unlisten': () => null,
    'http.fetch': ({ method, url, headers, body }) => {
      const rid = nextId++;
      requests.set(rid, { method, url, headers, body });
      return rid;
    },
    'http.fetch_send': async ({ rid }) => {
      const request = requests.get(rid);
      requests.delete(rid);
      const reply = await fetch(request.url, {
        method: request.method,
        headers: request.headers,
        body: request.body ? fromBase64(request.body) : undefined,
      });
      const bodyRid = nextId++;
      bodies.set(bodyRid, new Uint8Array(await reply.arrayBuffer()));
      return { status: reply.status, statusText: reply.statusText, url: reply.url, headers: [...reply.headers], rid: bodyRid };
    },
    'http.fetch_read_body': ({ rid }) => {
      const bytes = bodies.get(rid);
      bodies.delete(rid);
      if (!bytes) return toBase64(new Uint8Array([1]));
      const piece = new Uint8Array(bytes.length + 1);
      piece.set(bytes);
      return toBase64(piece);
    },
    'http.fetch_cancel': () => null,
    'http.fetch_cancel_body': () => null,
  };

  window.__KEPH_IPC__ = Object.freeze({
    invoke: async (name, args = {}) => {
      const command = commands[name];
      if (!command) throw new Error(`command not available: ${name}`);
      return command(args);
    },
    listen: async (event, handler) => {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      return async () => listeners.get(event)?.delete(handler);
    },
    emit: async () => undefined,
  });
  window.__scriptedDesktop = {
    opened,
    tokens,
    dispatch: (event, payload) => listeners.get(event)?.forEach((handler) => handler(payload)),
  };
})();
