#!/usr/bin/env node
// The chat history list at 5,000 messages against 50, in Chromium against the loopback service.
//
//   node bench/chat-history-list.mjs [runs] [wheel-px]
//
// 1. First paint of the latest messages: cold (a fresh load of the chat page: the bootstrap) and
//    warm (back to a visited session in the same page, whose cached snapshot holds its whole
//    history), from the navigation to a task queued after the frame that shows the newest message.
// 2. Wheel scrolling from the bottom to the top of the whole list: the time between frames while
//    the wheel turns, and the elements under the list container at every frame.
// 3. Prepending a page of 20 older messages (scrolling near the top asks for it): the time from
//    the scroll to the frame that shows the new items, and how far the message the reader looks
//    at moves in any frame until the new items have been measured (sampled every frame).
// Needs web/dist (`npx vite build` in web/). Figures go to standard output; bench/README.md keeps them.
import { percentile, startChatBench } from './chat-page-bench.mjs';

const RUNS = Number(process.argv[2] ?? 10);
const WHEEL = Number(process.argv[3] ?? 400);
const SIZES = [50, 5_000];
const LOG = '.collaboration-chat-panel__log';
const sessionOf = (size) => `bench-history-${size}`;

/** Installed in every document: `__benchWatch(id)` resolves with the time after the frame that shows message `id`. */
function paintWatcher() {
  window.__benchWatch = (id) =>
    new Promise((resolve) => {
      const check = () => {
        const log = document.querySelector('.collaboration-chat-panel__log');
        const item = log?.querySelector(`[data-message-id="${id}"]`);
        if (log && item) {
          const box = item.getBoundingClientRect();
          const view = log.getBoundingClientRect();
          if (box.height > 0 && box.bottom > view.top && box.top < view.bottom) {
            setTimeout(() => resolve(performance.now()), 0);
            return;
          }
        }
        requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    });
  const latest = sessionStorage.getItem('bench:cold');
  if (latest) {
    sessionStorage.removeItem('bench:cold');
    window.__benchCold = window.__benchWatch(latest);
  }
}

/** Navigation inside the page, as the app's own links do it (the module caches stay). */
const navigate = (page, url) =>
  page.evaluate((to) => {
    history.pushState(null, '', to);
    dispatchEvent(new PopStateEvent('popstate', { state: null }));
  }, url);

const chatUrl = (size) => `/playground/chat?session_uuid=${sessionOf(size)}`;

async function toBottom(page) {
  await page.evaluate(async (selector) => {
    const log = document.querySelector(selector);
    for (let i = 0; i < 5; i += 1) {
      log.scrollTop = log.scrollHeight;
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
    }
  }, LOG);
  // The reading position is kept after a quiet moment.
  await page.waitForTimeout(900);
}

async function leaveForAgents(page) {
  await navigate(page, '/agents');
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 30_000 });
}

/**
 * One older page: scrolls near the top and samples, every frame, where the message the reader
 * was looking at sits, until the new items have been measured for a while.
 */
async function sampleOlderPage({ selector, settleFrames }) {
  const log = document.querySelector(selector);
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  // The reader's wheel brings the list just short of the top (where nothing is asked for yet) and
  // its rows are drawn there; the next turn of the wheel reaches the top. A wheel also ends the
  // hold of the previous page's anchor, as turning it does.
  log.dispatchEvent(new WheelEvent('wheel', { deltaY: -120, bubbles: true }));
  log.scrollTop = 200;
  await nextFrame();
  await nextFrame();
  return new Promise((resolve, reject) => {
    const top = () => log.getBoundingClientRect().top;
    const firstId = () => log.querySelector('[data-message-id]')?.dataset.messageId;
    const before = firstId();
    const start = performance.now();
    log.dispatchEvent(new WheelEvent('wheel', { deltaY: -120, bubbles: true }));
    log.scrollTop = 40;
    log.dispatchEvent(new Event('scroll'));
    let anchor;
    let best = Number.POSITIVE_INFINITY;
    for (const element of log.querySelectorAll('[data-message-id]')) {
      const box = element.getBoundingClientRect();
      if (box.bottom < top()) continue;
      const distance = Math.abs(box.top - top() - 80);
      if (distance < best) [best, anchor] = [distance, element];
    }
    if (!anchor) return reject(new Error('no message on screen'));
    const id = anchor.dataset.messageId;
    const offset = anchor.getBoundingClientRect().top - top();
    let drift = 0;
    let frames = 0;
    let settled = 0;
    let shownAt;
    const frame = () => {
      frames += 1;
      const element = log.querySelector(`[data-message-id="${id}"]`);
      drift = element ? Math.max(drift, Math.abs(element.getBoundingClientRect().top - top() - offset)) : Number.POSITIVE_INFINITY;
      if (shownAt === undefined && firstId() !== before) {
        shownAt = null;
        setTimeout(() => { shownAt = performance.now(); }, 0);
      }
      if (shownAt !== undefined) settled += 1;
      if (frames >= 900 || settled >= settleFrames) resolve({ loaded: shownAt !== undefined, ms: shownAt ? shownAt - start : undefined, drift, messages: log.querySelectorAll('[data-message-id]').length });
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

/** Older pages until the list is complete; returns the timed pages with the list length before each. */
async function loadAllHistory(page, size, timed) {
  const samples = [];
  for (let loaded = 20; loaded < size; loaded += 20) {
    const measure = timed(loaded);
    // Timed pages are sampled until their items have settled; the others only until they show.
    const result = await page.evaluate(sampleOlderPage, { selector: LOG, settleFrames: measure ? 45 : 3 });
    if (!result.loaded) throw new Error(`older page ${loaded / 20} of ${sessionOf(size)} did not arrive`);
    if (measure) samples.push({ before: loaded, ...result });
  }
  return samples;
}

/** Frame intervals and element counts under the list while the wheel turns `events` times. */
async function wheelThrough(page, events, bounce) {
  await page.evaluate((selector) => {
    const list = document.querySelector(`${selector} .message-list`);
    const samples = { frames: [], elements: [], running: true };
    window.__benchScroll = samples;
    let last = performance.now();
    const frame = (now) => {
      if (!samples.running) return;
      samples.frames.push(now - last);
      samples.elements.push(list.getElementsByTagName('*').length);
      last = now;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame((now) => {
      last = now;
      requestAnimationFrame(frame);
    });
  }, LOG);
  const box = await page.locator(LOG).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  let direction = -1;
  for (let i = 0; i < events; i += 1) {
    await page.mouse.wheel(0, direction * WHEEL);
    await page.waitForTimeout(16);
    if (bounce && i % 8 === 7) {
      const at = await page.evaluate((selector) => {
        const log = document.querySelector(selector);
        return log.scrollTop <= 0 ? 'top' : log.scrollTop + log.clientHeight >= log.scrollHeight - 1 ? 'bottom' : 'middle';
      }, LOG);
      if (at === 'top') direction = 1;
      if (at === 'bottom') direction = -1;
    }
  }
  await page.waitForTimeout(300);
  return page.evaluate(() => {
    window.__benchScroll.running = false;
    return window.__benchScroll;
  });
}

const bench = await startChatBench();
try {
  for (const size of SIZES) {
    await bench.prepareSession(sessionOf(size), undefined);
    await bench.control('POST', `/__test/history/${sessionOf(size)}/generate`, { count: size, seed: 7 });
  }
  await bench.context.addInitScript(paintWatcher);
  const page = await bench.openChat(sessionOf(50));
  const { url } = bench.ui;

  // A first visit of each session (its read state and reading position at the newest message).
  for (const size of SIZES) {
    await page.goto(`${url}${chatUrl(size)}`);
    await page.locator(`${LOG} [data-message-id="${size}"]`).waitFor({ timeout: 30_000 });
    await toBottom(page);
  }

  const cold = { 50: [], 5000: [] };
  for (let run = 0; run < RUNS + 1; run += 1) {
    for (const size of SIZES) {
      await page.evaluate((id) => sessionStorage.setItem('bench:cold', id), String(size));
      await page.goto(`${url}${chatUrl(size)}`);
      const ms = await page.evaluate(() => window.__benchCold);
      if (run > 0) cold[size].push(ms);
      await toBottom(page);
    }
  }

  // The whole history of both sessions, in one page, so both snapshots are cached.
  await page.goto(`${url}${chatUrl(50)}`);
  await page.locator(`${LOG} [data-message-id="50"]`).waitFor({ timeout: 30_000 });
  await loadAllHistory(page, 50, () => false);
  await toBottom(page);
  await navigate(page, chatUrl(5_000));
  await page.locator(`${LOG} [data-message-id="5000"]`).waitFor({ timeout: 30_000 });
  await page.waitForTimeout(500);
  const loadStarted = performance.now();
  const prepends = await loadAllHistory(page, 5_000, (loaded) => loaded <= 80 || loaded >= 4_900);
  const loadAllMs = performance.now() - loadStarted;
  await toBottom(page);
  await leaveForAgents(page);

  const warm = { 50: [], 5000: [] };
  for (let run = 0; run < RUNS + 1; run += 1) {
    for (const size of SIZES) {
      const ms = await page.evaluate(async ({ to, id }) => {
        const start = performance.now();
        const shown = window.__benchWatch(id);
        history.pushState(null, '', to);
        dispatchEvent(new PopStateEvent('popstate', { state: null }));
        return (await shown) - start;
      }, { to: chatUrl(size), id: String(size) });
      if (run > 0) warm[size].push(ms);
      await page.waitForTimeout(600);
      await toBottom(page);
      await leaveForAgents(page);
    }
  }

  // Wheel scrolling: the large list from its bottom to its top; the small one up and down as often.
  const scroll = {};
  await navigate(page, chatUrl(5_000));
  await page.locator(`${LOG} [data-message-id="5000"]`).waitFor({ timeout: 30_000 });
  await toBottom(page);
  const height = await page.evaluate((selector) => document.querySelector(selector).scrollHeight, LOG);
  const events = Math.ceil(height / WHEEL) + 20;
  scroll[5000] = await wheelThrough(page, events, false);
  const reachedTop = await page.evaluate((selector) => document.querySelector(selector).scrollTop, LOG);
  await leaveForAgents(page);
  await navigate(page, chatUrl(50));
  await page.locator(`${LOG} [data-message-id="50"]`).waitFor({ timeout: 30_000 });
  await toBottom(page);
  scroll[50] = await wheelThrough(page, events, true);

  const cell = (values) => `${percentile(values, 0.5).toFixed(1)} / ${percentile(values, 0.95).toFixed(1)} ms`;
  const ratio = (a, b, q) => `${(percentile(a, q) / percentile(b, q)).toFixed(2)}x`;
  console.log(`First paint of the latest messages, ${RUNS} runs each after one warm-up (p50 / p95)`);
  console.log('| | 50 messages | 5,000 messages | ratio p50 / p95 |');
  console.log('|---|---|---|---|');
  for (const [name, values] of [['cold (page load, bootstrap)', cold], ['warm (cached snapshot, whole history)', warm]]) {
    console.log(`| ${name} | ${cell(values[50])} | ${cell(values[5000])} | ${ratio(values[5000], values[50], 0.5)} / ${ratio(values[5000], values[50], 0.95)} |`);
  }
  console.log(`\nWheel scrolling, ${events} wheel events of ${WHEEL} px, 16 ms apart (5,000: list of ${height} px, top reached: ${reachedTop <= 0})`);
  console.log('| | frames | frame time p50 / p95 | max | elements under the list max |');
  console.log('|---|---|---|---|---|');
  for (const size of SIZES) {
    const { frames, elements } = scroll[size];
    console.log(`| ${size} messages | ${frames.length} | ${cell(frames)} | ${Math.max(...frames).toFixed(1)} ms | ${Math.max(...elements)} |`);
  }
  console.log(`p95 ratio 5,000 / 50: ${ratio(scroll[5000].frames, scroll[50].frames, 0.95)}`);
  console.log(`\nOlder pages of 20 (whole history of 5,000 loaded in ${(loadAllMs / 1000).toFixed(1)} s)`);
  console.log('| list before | older page on screen | anchor drift (max over frames) |');
  console.log('|---|---|---|');
  for (const sample of prepends) console.log(`| ${sample.before} | ${sample.ms.toFixed(1)} ms | ${sample.drift.toFixed(1)} px |`);
} finally {
  await bench.close();
}
