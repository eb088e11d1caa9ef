// Page script of desktop_e2e.py's hostile-page test: what any page script could try against the
// native facilities. The first life writes through a disabled Desktop folder, sends a deeply
// nested message, fills the open-file limit and reloads; the second life finds the old page's
// files released. __HOME__ and __DOWNLOADS__ are filled in by the test.
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  const HOME = '__HOME__';
  const DOWNLOADS = '__DOWNLOADS__';
  const LIMIT = 32;
  const SAVED = 'keph-hostile-handles';
  const results = [];
  const record = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: detail === undefined ? null : String(detail) });
  const outcome = (promise) => promise.then((v) => ({ ok: true, v }), (e) => ({ ok: false, v: e.message }));
  const open = (name) => outcome(ipc.invoke('fs.open', { path: DOWNLOADS + '/' + name, options: { write: true, create: true } }));

  async function firstLife() {
    // The Desktop folder is disabled (it points at the home folder): nothing below home is reachable.
    for (const path of [HOME + '/.bashrc', HOME + '/.config/autostart/evil.desktop', HOME + '/notes.txt',
      DOWNLOADS + '/.hidden', DOWNLOADS + '/.config/autostart/evil.desktop', '/tmp/keph-hostile-root.txt']) {
      const written = await outcome(ipc.invoke('fs.write_file', { path, data: btoa('x') }));
      record('fs.write_file refuses ' + path, !written.ok, written.v);
    }
    const opened = await outcome(ipc.invoke('fs.open', { path: HOME + '/.profile', options: { write: true, create: true } }));
    record('fs.open refuses the home folder', !opened.ok, opened.v);

    // 400 kB nested 200,000 levels deep, straight at the channel; then an ordinary command.
    const depth = 200000;
    const deep = '{"id":9,"name":"event.emit","args":{"event":"x","payload":' + '['.repeat(depth) + ']'.repeat(depth) + '}}';
    const raw = await window.webkit.messageHandlers.keph_ipc.postMessage(deep).then((r) => r, (e) => 'rejected: ' + e.message);
    let answer = null;
    try { answer = JSON.parse(raw); } catch { /* recorded below */ }
    record('a deeply nested message gets an error answer', answer && answer.ok === false && /nested/.test(answer.error), raw.slice(0, 200));
    const version = await outcome(ipc.invoke('app.version'));
    record('the program answers after it', version.ok && version.v === '0.1.84', version.v);

    const reveal = await outcome(ipc.invoke('opener.reveal_item_in_dir', { path: HOME + '/.bashrc' }));
    record('revealing a path is not offered', !reveal.ok, reveal.v);

    const held = [];
    for (let i = 0; i < LIMIT; i += 1) {
      const file = await open('held-' + i + '.txt');
      if (file.ok) held.push(file.v);
    }
    record('files open up to the limit', held.length === LIMIT, held.length);
    const over = await open('over.txt');
    record('one more is refused', !over.ok, over.v);
    const closed = await outcome(ipc.invoke('fs.close', { rid: held[0] }));
    const again = await open('again.txt');
    record('closing one frees a place', closed.ok && again.ok, closed.v + ' / ' + again.v);
    const stale = await outcome(ipc.invoke('fs.write', { rid: held[0], data: btoa('late') }));
    record('a closed file takes no writes', !stale.ok, stale.v);
    sessionStorage.setItem(SAVED, JSON.stringify(held.slice(1)));
    return 'hostile-first';
  }

  async function secondLife(held) {
    const stale = await outcome(ipc.invoke('fs.write', { rid: held[0], data: btoa('after reload') }));
    record('the old page\'s files are gone after a reload', !stale.ok, stale.v);
    let fresh = 0;
    for (let i = 0; i < LIMIT; i += 1) {
      if ((await open('fresh-' + i + '.txt')).ok) fresh += 1;
    }
    record('the new page has the whole limit', fresh === LIMIT, fresh);
    return 'hostile-second';
  }

  window.addEventListener('load', () => {
    const saved = sessionStorage.getItem(SAVED);
    sessionStorage.removeItem(SAVED);
    const life = saved ? secondLife(JSON.parse(saved)) : firstLife();
    life.catch((e) => { record('probe', false, e && e.stack); return saved ? 'hostile-second' : 'hostile-first'; })
      .then((event) => ipc.emit('keph-test://observed', { event, payload: results }))
      .then(() => { if (!saved) location.reload(); });
  });
})();
