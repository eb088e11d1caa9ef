// Page script of upload_e2e.py: sends request bodies through the web UI's own desktop transport
// (the built chunk, imported from the embedded assets) and through the bare bridge, and reports
// one result per check as the observation "upload-probe". Filled in by the test: __BACKEND__,
// __TRANSPORT__ (the chunk's path), __SIZE__ (bytes of the large body), __BLOCK__ (its block).
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  const BACKEND = '__BACKEND__';
  const SIZE = __SIZE__;
  const BLOCK = __BLOCK__;
  const results = [];
  const record = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: detail === undefined ? null : String(detail) });
  const outcome = (promise) => promise.then((v) => ({ ok: true, v }), (e) => ({ ok: false, v: e && e.message }));
  const observe = (event, payload) => ipc.emit('keph-test://observed', { event, payload });

  // The body: a block of xorshift bytes repeated, so no piece boundary lines up with it; the
  // test computes the same bytes.
  function body(size) {
    const block = new Uint8Array(BLOCK);
    let x = 2463534242;
    for (let i = 0; i < BLOCK; i += 1) {
      x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0;
      block[i] = x & 255;
    }
    return new Blob(Array.from({ length: Math.ceil(size / BLOCK) }, () => block)).slice(0, size);
  }

  async function drain(rid) {
    for (;;) {
      const piece = atob(await ipc.invoke('http.fetch_read_body', { rid }));
      if (piece.charCodeAt(piece.length - 1) === 1) return;
    }
  }

  // Waits until the test has taken its memory baseline and opened the gate.
  async function gate(name) {
    const rid = await ipc.invoke('http.fetch', { method: 'GET', url: BACKEND + '/gated?name=' + name, headers: [], body: null });
    const head = await ipc.invoke('http.fetch_send', { rid });
    await drain(head.rid);
  }

  async function upload(transport, name, size, options = {}) {
    const progress = [];
    const started = performance.now();
    const response = await transport({
      method: 'POST', url: BACKEND + '/sink?name=' + name, headers: [['Content-Type', 'application/octet-stream']],
      body: body(size), signal: options.signal || new AbortController().signal,
      onUploadProgress: (p) => { progress.push(p); if (options.onProgress) options.onProgress(p); },
    });
    const doc = await response.json();
    return { status: response.status, doc, progress, ms: performance.now() - started };
  }

  async function hostile() {
    const start = (length) => ipc.invoke('http.fetch', { method: 'POST', url: BACKEND + '/sink?name=hostile', headers: [], body: null, bodyLength: length });
    const piece = (n) => btoa('x'.repeat(n));
    const unknown = await outcome(ipc.invoke('http.fetch_write_body', { rid: 999999, offset: 0, data: piece(4) }));
    record('bridge: a piece for an unknown request is refused', !unknown.ok, unknown.v);

    const big = await start(4 * 1024 * 1024);
    const oversized = await outcome(ipc.invoke('http.fetch_write_body', { rid: big, offset: 0, data: piece(1024 * 1024 + 3) }));
    const afterOversized = await outcome(ipc.invoke('http.fetch_send', { rid: big }));
    record('bridge: an oversized piece fails the request', !oversized.ok && !afterOversized.ok, oversized.v + ' / ' + afterOversized.v);

    const gap = await start(100);
    await ipc.invoke('http.fetch_write_body', { rid: gap, offset: 0, data: piece(10) });
    const skipped = await outcome(ipc.invoke('http.fetch_write_body', { rid: gap, offset: 20, data: piece(10) }));
    record('bridge: a piece out of order is refused', !skipped.ok && /expected/.test(skipped.v), skipped.v);

    const over = await start(5);
    const beyond = await outcome(ipc.invoke('http.fetch_write_body', { rid: over, offset: 0, data: piece(6) }));
    record('bridge: more than the declared length is refused', !beyond.ok, beyond.v);

    const cancelled = await start(100);
    await ipc.invoke('http.fetch_write_body', { rid: cancelled, offset: 0, data: piece(10) });
    await ipc.invoke('http.fetch_cancel', { rid: cancelled });
    const late = await outcome(ipc.invoke('http.fetch_write_body', { rid: cancelled, offset: 10, data: piece(10) }));
    record('bridge: a piece after cancel is refused', !late.ok, late.v);

    for (const args of [{ bodyLength: -1 }, { bodyLength: 1.5 }, { bodyLength: '9' }, { bodyLength: 2 ** 53 }, { bodyLength: 4, body: btoa('four') }]) {
      const refused = await outcome(ipc.invoke('http.fetch', { method: 'POST', url: BACKEND + '/sink', headers: [], body: null, ...args }));
      record('bridge: start refused with ' + JSON.stringify(args), !refused.ok, refused.v);
    }
    for (const args of [{ offset: -1, data: 'eA==' }, { offset: 0, data: '***' }, { offset: 0 }, { offset: '0', data: 'eA==' }]) {
      const rid = await start(8);
      const refused = await outcome(ipc.invoke('http.fetch_write_body', { rid, ...args }));
      record('bridge: piece refused with ' + JSON.stringify(args), !refused.ok, refused.v);
      await ipc.invoke('http.fetch_cancel', { rid });
    }
  }

  async function run() {
    observe('upload-loading', location.href);
    const { createDesktopTransport } = await Promise.race([
      import(new URL('__TRANSPORT__', location.href).href),
      new Promise((_, reject) => setTimeout(() => reject(new Error('the transport chunk did not load')), 20000)),
    ]);
    const transport = createDesktopTransport();
    observe('upload-ready', null);
    await gate('upload-go');

    const whole = await upload(transport, 'whole', SIZE);
    const loaded = whole.progress.map((p) => p.loaded);
    record('transport: the body arrives whole', whole.status === 200 && whole.doc.complete && whole.doc.bytes === SIZE,
      JSON.stringify(whole.doc));
    record('transport: progress rises piece by piece to the total',
      whole.progress.length >= SIZE / (1024 * 1024) && loaded.every((n, i) => i === 0 || n > loaded[i - 1])
      && loaded[loaded.length - 1] === SIZE && whole.progress.every((p) => p.total === SIZE),
      whole.progress.length + ' events, last ' + JSON.stringify(whole.progress[whole.progress.length - 1]));
    observe('upload-done', { sha256: whole.doc.sha256, ms: whole.ms });

    const controller = new AbortController();
    const aborted = await outcome(upload(transport, 'cancelled', SIZE / 2, {
      signal: controller.signal, onProgress: (p) => { if (p.loaded >= 4 * 1024 * 1024) controller.abort(); },
    }));
    record('transport: cancel during the upload', !aborted.ok && controller.signal.aborted, aborted.v);

    await hostile();
    const after = await upload(transport, 'after', 3 * 1024 * 1024 + 7);
    record('transport: the facility still uploads after the hostile pieces', after.doc.complete, JSON.stringify(after.doc));
  }

  window.addEventListener('load', () => {
    run().catch((e) => record('probe', false, e && String(e) + ' ' + e.stack))
      .finally(() => observe('upload-probe', results));
  });
})();
