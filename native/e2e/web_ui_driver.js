// Page script of web_ui_e2e.py: plays a user on the real web UI. It works through the test's
// plan one step at a time, waiting for each step's element, and reports every step as the
// observation named after it (with the page address and visible text), so the test can
// follow from outside. __PLAN__ is filled in by the test.
//
// Step fields: name; selector (CSS) and optional text (a substring the element must hold) or
// value (a substring its form value must hold);
// click: true to click it, once: true to click it in the first program life only (a restarted
// program runs the plan again with the same local storage); gone: true to wait until no element matches instead; link: an address to add as a link to the page and click;
// route: an address inside the app to go to without reloading the page (the plan would start
// over), as the app's own links do;
// type: a text the element (a text field) takes as the user's input, replacing what it held;
// watch: an attribute of the element to report on every change (does not block the plan);
// stream: {url, scope, workspace, lines} a JSON Lines request through the native HTTP facility
// with the session the page stored, in the page transport's call order, each line reported as
// "<name>:line" as it arrives, the body cancelled after `lines` lines;
// until: with click, a selector to wait for after the click, clicking again every `everyMs`
// (default 1500) until it shows;
// pointer: with click, press and release the pointer first (menus that open on pointer-down);
// focus: true to give the element the keyboard focus (real key presses then reach it);
// visible: true to take only an element that is laid out (a hidden copy of a card has no box, and
// a real click measured from it lands nowhere);
// valueLength: the least length its form value must reach (a field being typed into);
// traces: true to report everything the page keeps in view or in storage (markup, field values,
// local and session storage), for tests that look for a value that must be gone;
// count: true to report how many elements match (selector and text) once one does;
// violations: true to report the content-security-policy violations seen so far;
// timeoutMs (default 30000).
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  const plan = __PLAN__;
  const report = (event, payload) => ipc.emit('keph-test://observed', { event, payload }).catch(() => {});
  const page = () => ({ href: location.href, text: document.body ? document.body.innerText.slice(0, 3000) : '' });
  const find = (step) =>
    [...document.querySelectorAll(step.selector)].find(
      (el) =>
        (!step.text || el.textContent.includes(step.text)) &&
        (!step.value || String(el.value || '').includes(step.value)) &&
        (!step.valueLength || String(el.value || '').length >= step.valueLength) &&
        (!step.visible || el.getClientRects().length > 0),
    ) || null;

  async function waitFor(step) {
    const deadline = Date.now() + (step.timeoutMs || 30000);
    for (;;) {
      const el = find(step);
      if (step.gone ? !el : el) return el || document.body;
      if (Date.now() > deadline) return null;
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  function watch(step) {
    let last;
    const look = () => {
      const el = find(step);
      const value = el ? el.getAttribute(step.watch) : null;
      if (value !== last) {
        last = value;
        if (value !== null) report(step.name, { value, ...page() });
      }
    };
    new MutationObserver(look).observe(document.documentElement, { subtree: true, childList: true, attributes: true });
    look();
  }

  // Collected from the start, so a violation before the step that asks is not missed.
  const violations = [];
  document.addEventListener('securitypolicyviolation', (e) =>
    violations.push({ directive: e.effectiveDirective, blocked: String(e.blockedURI || ''), sample: e.sample || '' }),
  );

  const bytesOf = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));

  async function stream(step) {
    const { url, scope, workspace, lines: wanted } = step.stream;
    const token = await ipc.invoke('token_store_get', { scope });
    const headers = [['content-type', 'application/json'], ['x-ai-auth-token', token], ['x-workspace-uuid', workspace]];
    const rid = await ipc.invoke('http.fetch', { method: 'POST', url, headers, body: btoa('{}') });
    const head = await ipc.invoke('http.fetch_send', { rid });
    report(step.name + ':head', { status: head.status });
    const decoder = new TextDecoder();
    const lines = [];
    let buffer = '';
    while (lines.length < wanted) {
      const piece = bytesOf(await ipc.invoke('http.fetch_read_body', { rid: head.rid }));
      buffer += decoder.decode(piece.subarray(0, piece.length - 1), { stream: true });
      for (let i; (i = buffer.indexOf('\n')) >= 0; buffer = buffer.slice(i + 1)) {
        lines.push(JSON.parse(buffer.slice(0, i)));
        report(step.name + ':line', lines[lines.length - 1]);
      }
      if (piece[piece.length - 1] === 1) break;
    }
    await ipc.invoke('http.fetch_cancel_body', { rid: head.rid });
    report(step.name, { found: true, lines });
  }

  // The field's own value setter, then an input event, as the browser does for a keystroke: a
  // framework that tracks the field's value sees the change.
  function enter(el, text) {
    el.focus();
    const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, text);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }

  async function run() {
    for (const step of plan) {
      if (step.watch) {
        watch(step);
        continue;
      }
      if (step.stream) {
        await stream(step);
        continue;
      }
      if (step.route) {
        // The desktop page routes by the address's fragment; the session scope stays with it.
        const target = new URL(step.route, 'keph://app');
        const scope = new URLSearchParams(location.hash.split('?')[1] || '').get('sessionScope');
        if (scope && !target.searchParams.has('sessionScope')) target.searchParams.set('sessionScope', scope);
        location.hash = '#' + target.pathname + target.search;
        await new Promise((r) => setTimeout(r, 300));
        report(step.name, { found: true, ...page() });
        continue;
      }
      if (step.violations) {
        report(step.name, { found: true, violations: violations.slice(), ...page() });
        continue;
      }
      if (step.traces) {
        const values = [...document.querySelectorAll('input, textarea')].map((field) => field.value);
        const kept = { html: document.documentElement.outerHTML, values, local: { ...localStorage }, session: { ...sessionStorage } };
        report(step.name, { found: true, traces: JSON.stringify(kept) });
        continue;
      }
      if (step.link) {
        const a = document.createElement('a');
        a.href = step.link;
        a.textContent = step.name;
        document.body.appendChild(a);
        a.click();
        await new Promise((r) => setTimeout(r, 700));
        report(step.name, { found: true, ...page() });
        continue;
      }
      const el = await waitFor(step);
      if (!el) {
        report(step.name, { found: false, ...page() });
        return;
      }
      if (step.click && step.until) {
        const deadline = Date.now() + (step.timeoutMs || 30000);
        let shown = null;
        while (!shown && Date.now() < deadline) {
          el.click();
          shown = await waitFor({ selector: step.until, timeoutMs: step.everyMs || 1500 });
        }
        report(step.name, { found: Boolean(shown), element: shown ? shown.outerHTML.slice(0, 800) : '', ...page() });
        if (!shown) return;
        continue;
      }
      const box = el.getBoundingClientRect();
      const rect = { x: box.x, y: box.y, width: box.width, height: box.height };
      const count = step.count ? [...document.querySelectorAll(step.selector)].filter((match) => !step.text || match.textContent.includes(step.text)).length : undefined;
      report(step.name, { found: true, element: el.outerHTML.slice(0, 800), rect, count, ...page() });
      if (step.focus) el.focus();
      if (step.type !== undefined) enter(el, step.type);
      const doneKey = 'keph-e2e-done:' + step.name;
      if (step.click && !(step.once && localStorage.getItem(doneKey))) {
        if (step.once) localStorage.setItem(doneKey, '1');
        if (step.pointer) {
          const at = { bubbles: true, cancelable: true, button: 0, pointerType: 'mouse', isPrimary: true };
          el.dispatchEvent(new PointerEvent('pointerdown', at));
          el.dispatchEvent(new MouseEvent('mousedown', at));
          el.dispatchEvent(new PointerEvent('pointerup', at));
          el.dispatchEvent(new MouseEvent('mouseup', at));
        }
        el.click();
      }
    }
  }

  window.addEventListener('load', () => {
    run().catch((e) => report('driver-error', { message: String(e && e.stack) }));
  });
})();
