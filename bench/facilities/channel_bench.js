// Page script of channel_bench.py: the HTTP facility as the page uses it, through the command
// bridge, with every piece decoded from Base64 into bytes. __BACKEND__ is filled in.
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  const BACKEND = '__BACKEND__';
  const decode = (b64) => {
    const text = atob(b64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  };
  const split = { channel: 0, decode: 0 };
  async function get(url, onPiece) {
    const rid = await ipc.invoke('http.fetch', { method: 'GET', url, headers: [], body: null });
    const head = await ipc.invoke('http.fetch_send', { rid });
    for (;;) {
      const t0 = performance.now();
      const text = await ipc.invoke('http.fetch_read_body', { rid: head.rid });
      const t1 = performance.now();
      const piece = decode(text);
      split.channel += t1 - t0;
      split.decode += performance.now() - t1;
      if (piece[piece.length - 1] === 1) return;
      if (onPiece) onPiece(piece.subarray(0, piece.length - 1));
    }
  }
  window.addEventListener('load', async () => {
    const rt = [], stream = [], lat = [];
    for (let i = 0; i < 20; i++) await get(BACKEND + '/hello');
    for (let i = 0; i < 300; i++) {
      const t = performance.now();
      await get(BACKEND + '/hello');
      rt.push(performance.now() - t);
    }
    for (let i = 0; i < 7; i++) {
      split.channel = split.decode = 0;
      const t = performance.now();
      let n = 0;
      await get(BACKEND + '/bytes?size=10485760', (p) => { n += p.length; });
      stream.push(performance.now() - t);
      if (n !== 10485760) stream.push(-1);
    }
    const streamSplit = { ...split };
    await get(BACKEND + '/ticks?count=200&interval_ms=5', (p) => {
      const now = (performance.timeOrigin + performance.now()) * 1e6;
      for (const line of new TextDecoder().decode(p).split('\n')) if (line) lat.push((now - Number(line)) / 1e6);
    });
    ipc.emit('keph-test://observed', { event: 'bench', payload: { rt, stream, lat, streamSplit } });
  });
})();
