// Page script of upload_bench.py: request bodies from the page to the loopback sink, through the
// web UI's own desktop transport and through the bare bridge with several piece sizes, each
// piece read from a blob and encoded to Base64 while the one before is on its way.
// __BACKEND__, __TRANSPORT__, __SIZE__ and __RUNS__ are filled in.
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  const BACKEND = '__BACKEND__';
  const SIZE = __SIZE__;
  const RUNS = __RUNS__;
  const block = new Uint8Array(1000003).map((_, i) => (i * 2654435761) >>> 13);
  const body = new Blob(Array.from({ length: Math.ceil(SIZE / block.length) }, () => block)).slice(0, SIZE);
  const base64 = async (blob) => {
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };

  async function bare(pieceBytes) {
    const rid = await ipc.invoke('http.fetch', { method: 'POST', url: BACKEND + '/sink', headers: [], body: null, bodyLength: SIZE });
    const sending = ipc.invoke('http.fetch_send', { rid });
    let next = base64(body.slice(0, pieceBytes));
    for (let offset = 0; offset < SIZE; offset += pieceBytes) {
      const data = await next;
      if (offset + pieceBytes < SIZE) next = base64(body.slice(offset + pieceBytes, offset + 2 * pieceBytes));
      await ipc.invoke('http.fetch_write_body', { rid, offset, data });
    }
    const head = await sending;
    for (;;) {
      const piece = atob(await ipc.invoke('http.fetch_read_body', { rid: head.rid }));
      if (piece.charCodeAt(piece.length - 1) === 1) break;
    }
  }

  async function timed(run) {
    const times = [];
    for (let i = 0; i < RUNS; i++) {
      const t0 = performance.now();
      await run();
      times.push(performance.now() - t0);
    }
    return times;
  }

  window.addEventListener('load', async () => {
    const { createDesktopTransport } = await import(new URL('__TRANSPORT__', location.href).href);
    const transport = createDesktopTransport();
    const results = {};
    results.transport = await timed(async () => {
      const response = await transport({ method: 'POST', url: BACKEND + '/sink', headers: [], body, signal: new AbortController().signal });
      await response.text();
    });
    for (const kib of [256, 512, 1024]) results['bare ' + kib + ' KiB'] = await timed(() => bare(kib * 1024));
    ipc.emit('keph-test://observed', { event: 'bench', payload: results });
  });
})();
