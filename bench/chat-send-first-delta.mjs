#!/usr/bin/env node
// Press of send to the first answer delta on screen, in Chromium against the loopback service.
//
//   node bench/chat-send-first-delta.mjs [runs]
//
// The chat page: a question typed in the composer, Enter pressed; the clock runs from the key's
// event time to the first frame after the answer's first delta is in the DOM (a task queued from
// the next animation frame, which runs after that frame's paint). The baseline, in the same run
// and the same browser: a bare page on the same origin that keeps the same session stream open,
// posts the body the chat page posted (with a fresh request id) on Enter and writes the first
// delta's text into a div. Every answer starts with a word of its own, so each run waits for its
// own delta; the service streams it at 200 deltas/s (5 ms apart, one event at a time).
// Needs web/dist (`npx vite build` in web/). Figures go to standard output; bench/README.md keeps them.
import { percentile, startChatBench } from './chat-page-bench.mjs';

const RUNS = Number(process.argv[2] ?? 30);
const WARM_UP = 3;
const SESSION = 'bench-send';
const QUESTION = 'Why is db-2 full?';
const LAST_WORDS = 'the alert clears.';
const wholeAnswers = { app: 0, bare: 0 };
const answerOf = (marker) => ({
  text: `${marker} The disk holds 40 GB of rotated logs under /var/log/app. Compress them with \`logrotate -f\` and the alert clears.`,
  sender_id: 'agent:a-ops',
  chunk_size: 8,
  batch: 1,
  interval_ms: 5,
});

// When the page started its POST of the message, from the key press (resource timing).
function requestStart() {
  const entry = performance.getEntriesByType('resource').filter((item) => /\/messages$/.test(item.name) && item.startTime >= window.__pressed).at(0);
  return entry ? entry.startTime - window.__pressed : Number.NaN;
}

// Installed in both pages: the key's event time, then the first frame after the marker shows.
function watchFirstDelta({ marker, last }) {
  window.__firstDelta = null;
  window.__wholeAnswer = false;
  let pressed = null;
  const onKey = (event) => {
    if (event.key === 'Enter') pressed = window.__pressed = event.timeStamp;
  };
  document.addEventListener('keydown', onKey, true);
  const holds = (node) => (node.nodeType === Node.TEXT_NODE ? node.data : node.textContent ?? '').includes(marker);
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      const hit = record.type === 'characterData' ? holds(record.target) : [...record.addedNodes].some(holds);
      if (!hit) continue;
      observer.disconnect();
      document.removeEventListener('keydown', onKey, true);
      // Whether the first text of the answer on screen was already all of it.
      window.__wholeAnswer = (document.body.textContent ?? '').split(marker).at(-1).includes(last);
      requestAnimationFrame(() => setTimeout(() => { window.__firstDelta = performance.now() - pressed; }, 0));
      return;
    }
  });
  observer.observe(document.body, { subtree: true, childList: true, characterData: true });
}

const BARE_PAGE = `<!doctype html><meta charset="utf-8"><title>bare</title>
<input id="question" autofocus><div id="answer"></div>
<script>
let marker = '';
let request = null;
// The same stream the chat page reads, kept open; each line is parsed and the first delta holding
// this run's marker is written to the page.
window.__open = async (stream, send) => {
  request = send;
  const response = await fetch(stream.url, { method: 'POST', headers: stream.headers, body: stream.body });
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let rest = '';
  (async () => {
    for (;;) {
      const { value, done } = await reader.read();
      if (done) return;
      const lines = (rest + decoder.decode(value, { stream: true })).split('\\n');
      rest = lines.pop();
      for (const line of lines) {
        if (!line || !marker) continue;
        const content = JSON.parse(line)?.payload?.content;
        if (typeof content === 'string' && content.includes(marker)) {
          marker = '';
          const div = document.createElement('div');
          div.textContent = content;
          document.getElementById('answer').append(div);
        }
      }
    }
  })();
};
window.__arm = (next) => { marker = next; };
document.getElementById('question').addEventListener('keydown', (event) => {
  if (event.key !== 'Enter') return;
  const body = JSON.parse(request.body);
  if (typeof body.client_request_id === 'string') body.client_request_id = crypto.randomUUID();
  fetch(request.url, { method: 'POST', headers: request.headers, body: JSON.stringify(body) });
});
</script>`;

const bench = await startChatBench({ '/bare-send': BARE_PAGE });
try {
  await bench.prepareSession(SESSION, answerOf('warmup0'));
  const app = await bench.openChat(SESSION);
  const input = bench.composer(app);
  // What the chat page sends, to be sent the same way by the bare page.
  const captured = {};
  app.on('request', async (request) => {
    const url = request.url();
    if (request.method() !== 'POST' || !url.startsWith(bench.backend.url)) return;
    const kind = /\/messages$/.test(url) ? 'send' : /\/stream$/.test(url) ? 'stream' : null;
    if (!kind || captured[kind]) return;
    const all = await request.allHeaders();
    const headers = Object.fromEntries(Object.entries(all).filter(([name]) => name.startsWith('x-') || ['content-type', 'accept', 'authorization'].includes(name)));
    captured[kind] = { url, headers, body: request.postData() ?? '' };
  });

  // One page in front at a time: a page behind gets no animation frames.
  const runApp = async (marker) => {
    await app.bringToFront();
    await bench.control('PUT', `/__test/sessions/${SESSION}/config`, { auto_answer: answerOf(marker) });
    // The list follows its end, as it does for someone watching the answer: answers from the bare
    // page's runs arrive while this page is behind and leave it scrolled up.
    const pill = app.getByRole('button', { name: /new message/ });
    if (await pill.count()) await pill.first().click();
    await input.fill(QUESTION);
    await app.waitForTimeout(150);
    await app.evaluate(watchFirstDelta, { marker, last: LAST_WORDS });
    await input.press('Enter');
    await app.waitForFunction(() => window.__firstDelta !== null, null, { timeout: 30_000 }).catch(async (error) => {
      const log = await bench.control('GET', `/__test/sessions/${SESSION}`);
      console.error('no first delta for', marker, log.messages.length, (await app.locator('body').innerText()).slice(-1500));
      throw error;
    });
    const value = await app.evaluate(() => window.__firstDelta);
    await bench.idle(app);
    if (await app.evaluate(() => window.__wholeAnswer)) wholeAnswers.app += 1;
    return [value, await app.evaluate(requestStart)];
  };

  // The first send of the page carries the stream that was opened before the listener: reload so
  // the stream request is seen too.
  await runApp('warmupA');
  await app.reload();
  await app.getByRole('heading', { level: 1, name: 'Disk pressure on db-2' }).waitFor({ timeout: 30_000 });
  await app.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 30_000 });
  await runApp('warmupB');
  if (!captured.send || !captured.stream) throw new Error('the chat page sent no message or opened no stream');

  const bare = await bench.context.newPage();
  await bare.goto(`${bench.ui.url}/bare-send`);
  await bare.evaluate(({ stream, send }) => window.__open(stream, send), { stream: captured.stream, send: captured.send });
  const runBare = async (marker) => {
    await bare.bringToFront();
    await bench.control('PUT', `/__test/sessions/${SESSION}/config`, { auto_answer: answerOf(marker) });
    await bare.evaluate((next) => window.__arm(next), marker);
    await bare.evaluate(watchFirstDelta, { marker, last: LAST_WORDS });
    await bare.locator('#question').press('Enter');
    await bare.waitForFunction(() => window.__firstDelta !== null, null, { timeout: 30_000 });
    const value = await bare.evaluate(() => window.__firstDelta);
    // Let the answer finish, as the chat page does between its runs.
    await bare.waitForTimeout(400);
    if (await bare.evaluate(() => window.__wholeAnswer)) wholeAnswers.bare += 1;
    return [value, await bare.evaluate(requestStart)];
  };

  const times = { app: [], bare: [] };
  const starts = { app: [], bare: [] };
  for (let run = 0; run < RUNS + WARM_UP; run += 1) {
    if (run === WARM_UP) Object.assign(wholeAnswers, { app: 0, bare: 0 });
    const appTime = await runApp(`mk${run}a`);
    const bareTime = await runBare(`mk${run}b`);
    if (run < WARM_UP) continue;
    times.app.push(appTime[0]);
    times.bare.push(bareTime[0]);
    starts.app.push(appTime[1]);
    starts.bare.push(bareTime[1]);
  }
  const row = (name, key) => `| ${name} | ${percentile(times[key], 0.5).toFixed(1)} ms | ${percentile(times[key], 0.95).toFixed(1)} ms | ${percentile(starts[key], 0.5).toFixed(1)} ms |`;
  console.log(`Press of send to the first answer delta on screen, ${RUNS} runs each, alternating`);
  console.log('| page | p50 | p95 | key to the POST leaving (p50) |');
  console.log('|---|---|---|---|');
  console.log(row('bare page, same body and stream', 'bare'));
  console.log(row('chat page', 'app'));
  console.log(`runs whose first answer text on screen was the whole answer: chat page ${wholeAnswers.app}, bare page ${wholeAnswers.bare} (of ${RUNS} each)`);
  console.log(`ratio p50 ${(percentile(times.app, 0.5) / percentile(times.bare, 0.5)).toFixed(2)}x, p95 ${(percentile(times.app, 0.95) / percentile(times.bare, 0.95)).toFixed(2)}x (goal ≤ 1.25x)`);
} finally {
  await bench.close();
}
