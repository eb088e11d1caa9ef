// The loopback stand-in for the sign-in challenge service's browser script. It speaks the
// part of the service's API the page uses (explicit render, remove) and asks the loopback
// backend for its tokens, which sign-in and registration then check and spend.
export const CHALLENGE_STAND_IN_SCRIPT = String.raw`(() => {
  const script = document.currentScript;
  const source = new URL(script ? script.src : location.href);
  if (source.searchParams.get('render') !== 'explicit') return;
  const base = source.origin + '/__loopback/challenge';
  const widgets = new Map();
  let nextId = 1;

  function render(container, options) {
    const id = 'lb-challenge-' + nextId++;
    const box = document.createElement('div');
    box.setAttribute('data-loopback-challenge', id);
    box.style.cssText = 'display:flex;align-items:center;gap:8px;padding:10px 12px;border:1px solid #9aa4b2;border-radius:8px;font:13px sans-serif;';
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Verify';
    const status = document.createElement('span');
    status.textContent = 'Loopback challenge';
    box.append(button, status);
    container.appendChild(box);
    const widget = { box, options, token: null };
    widgets.set(id, widget);
    button.addEventListener('click', async () => {
      button.disabled = true;
      try {
        const response = await fetch(base + '/token', { method: 'POST', body: options.sitekey });
        const reply = await response.json();
        if (!widgets.has(id)) return;
        if (reply.token) {
          widget.token = reply.token;
          status.textContent = 'Solved';
          options.callback(reply.token);
        } else {
          status.textContent = 'Failed';
          button.disabled = false;
          options['error-callback']();
        }
      } catch {
        status.textContent = 'Failed';
        button.disabled = false;
        options['error-callback']();
      }
    });
    return id;
  }

  function remove(id) {
    const widget = widgets.get(id);
    if (!widget) return;
    widget.box.remove();
    widgets.delete(id);
  }

  window.turnstile = { render, remove, reset() {} };
  // Test hook: let every solved challenge expire, here and at the backend.
  window.__loopbackChallenge = {
    async expireAll() {
      await fetch(base + '/expire', { method: 'POST', body: '' });
      for (const widget of widgets.values()) {
        if (!widget.token) continue;
        widget.token = null;
        widget.options['expired-callback']();
      }
    },
  };
})();
`;
