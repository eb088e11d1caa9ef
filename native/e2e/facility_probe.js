// Page script of facility_e2e.py: calls the facilities through the page's command bridge, as the
// web UI does, and reports one result per check as the observation "facility-probe".
// __BACKEND__, __DOWNLOADS__ and __HOME__ are filled in by the test.
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  const BACKEND = '__BACKEND__';
  const DOWNLOADS = '__DOWNLOADS__';
  const HOME = '__HOME__';
  const results = [];
  const record = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: detail === undefined ? null : String(detail) });
  const bytesOf = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  const text = (bytes) => new TextDecoder().decode(bytes);
  const outcome = (promise) => promise.then((v) => ({ ok: true, v }), (e) => ({ ok: false, v: e.message }));

  async function request(url, options = {}) {
    const rid = await ipc.invoke('http.fetch', {
      method: options.method || 'GET', url, headers: options.headers || [], body: options.body || null,
    });
    const head = await ipc.invoke('http.fetch_send', { rid });
    let body = '';
    for (;;) {
      const piece = bytesOf(await ipc.invoke('http.fetch_read_body', { rid: head.rid }));
      if (piece[piece.length - 1] === 1) break;
      body += text(piece.subarray(0, piece.length - 1));
    }
    return { head, body };
  }

  async function run() {
    const hello = await request(BACKEND + '/hello');
    record('http: round trip', hello.head.status === 200 && hello.body === 'hello', hello.head.status + ' ' + hello.body);

    const echo = await request(BACKEND + '/echo', {
      method: 'POST', headers: [['x-ai-auth-token', 't-1'], ['content-type', 'text/plain']], body: btoa('ping'),
    });
    const doc = JSON.parse(echo.body);
    record('http: body and headers sent', doc.method === 'POST' && doc.body === btoa('ping')
      && doc.headers.some(([n, v]) => n === 'x-ai-auth-token' && v === 't-1'), echo.body);

    // The server holds the rest of this body until it is released.
    const rid = await ipc.invoke('http.fetch', { method: 'GET', url: BACKEND + '/gated?name=probe', headers: [], body: null });
    const head = await ipc.invoke('http.fetch_send', { rid });
    const first = bytesOf(await ipc.invoke('http.fetch_read_body', { rid: head.rid }));
    record('http: a piece arrives before the body ends',
      text(first.subarray(0, first.length - 1)) === 'first' && first[first.length - 1] === 0, text(first));
    await ipc.invoke('http.fetch_cancel_body', { rid: head.rid });
    const afterCancel = await outcome(ipc.invoke('http.fetch_read_body', { rid: head.rid }));
    record('http: a cancelled body is gone', !afterCancel.ok, afterCancel.v);
    await request(BACKEND + '/__test/release?name=probe');

    for (const url of ['https://127.0.0.1:47999/hello', 'http://127.0.0.1:47831/hello', 'https://example.com/']) {
      const refused = await outcome(ipc.invoke('http.fetch', { method: 'GET', url, headers: [], body: null }));
      record('http: refused before sending ' + url, !refused.ok, refused.v);
    }
    const redirected = await outcome(request(BACKEND + '/redirect?to=https://127.0.0.1:47999/echo'));
    record('http: redirect out of scope refused', !redirected.ok, redirected.v);
    // localhost is another origin within the scope: the session header stays behind.
    const crossed = await request(BACKEND + '/redirect?to=https://localhost:47831/echo', { headers: [['x-ai-auth-token', 't-2']] });
    record('http: session header dropped on a cross-origin redirect',
      crossed.head.status === 200 && !crossed.body.includes('t-2'), crossed.body);

    const many = await Promise.all(Array.from({ length: 50 }, () => request(BACKEND + '/stream?pieces=3&size=100&delay_ms=10')));
    record('http: 50 requests at once', many.every((r) => r.body.length === 300), many.map((r) => r.body.length).join(','));

    for (const url of ['file:///etc/passwd', 'javascript:alert(1)', 'vorn://auth/callback']) {
      const opened = await outcome(ipc.invoke('opener.open_url', { url }));
      record('opener: refuses ' + url, !opened.ok, opened.v);
    }

    const saved = await outcome(ipc.invoke('fs.write_file', { path: DOWNLOADS + '/probe/report.txt', data: btoa('saved') }));
    record('fs: writes below Downloads', saved.ok, saved.v);
    for (const path of [HOME + '/escape.txt', DOWNLOADS + '/../dotdot.txt', DOWNLOADS + '/link-out/x.txt']) {
      const refused = await outcome(ipc.invoke('fs.write_file', { path, data: btoa('x') }));
      record('fs: refuses ' + path, !refused.ok, refused.v);
    }
    const file = await outcome(ipc.invoke('fs.open', { path: DOWNLOADS + '/probe/stream.txt', options: { write: true, create: true, truncate: true } }));
    if (file.ok) {
      await ipc.invoke('fs.write', { rid: file.v, data: btoa('one,') });
      await ipc.invoke('fs.write', { rid: file.v, data: btoa('two') });
    }
    record('fs: open and write in order', file.ok, file.v);

    // The page's update flow: check, then download and install with progress events.
    const progress = [];
    const unlisten = await ipc.listen('updater://download-progress', (p) => progress.push(p));
    const update = await outcome(ipc.invoke('updater.check'));
    record('updater: check finds the newer version', update.ok && update.v && update.v.version === '0.1.85'
      && update.v.currentVersion === '0.1.84' && update.v.body === 'Recovery test', JSON.stringify(update.v));
    if (update.ok && update.v) {
      const installed = await outcome(ipc.invoke('updater.download_and_install', { rid: update.v.rid }));
      await new Promise((r) => setTimeout(r, 300));  // the last events travel behind the answer
      const started = progress.find((p) => p.event === 'Started');
      const total = progress.filter((p) => p.event === 'Progress').reduce((n, p) => n + p.data.chunkLength, 0);
      const finished = progress.filter((p) => p.event === 'Finished').length;
      record('updater: download and install with progress', installed.ok && started && started.rid === update.v.rid
        && started.data.contentLength === total && total > 0 && finished === 1,
        JSON.stringify({ installed, started, total, finished }));
    }
    await unlisten();

    await ipc.invoke('token_store_set', { scope: 'probe-scope', token: 'tok-probe-1' });
    const got = await ipc.invoke('token_store_get', { scope: 'probe-scope' });
    await ipc.invoke('token_store_delete', { scope: 'probe-scope' });
    const gone = await ipc.invoke('token_store_get', { scope: 'probe-scope' });
    // The detail names no token: the command log, which carries this report, must hold none.
    record('token store: set, get, delete', got === 'tok-probe-1' && gone === null,
      'read back ' + (got === 'tok-probe-1' ? 'the token' : typeof got) + ', then ' + gone);
  }

  window.addEventListener('load', () => {
    run().catch((e) => record('probe', false, e && e.stack))
      .finally(() => ipc.emit('keph-test://observed', { event: 'facility-probe', payload: results }));
  });
})();
