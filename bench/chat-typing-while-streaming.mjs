#!/usr/bin/env node
// Key press to the next paint in the composer while an answer streams, in Chromium against the
// loopback service.
//
//   node bench/chat-typing-while-streaming.mjs [rounds] [keys]
//
// A session of 1,000 stored messages is open; an answer of Markdown with code fences streams in
// at 200 deltas/s (one 20-character delta every 5 ms) while keys are typed into the composer one
// every 50 ms. Each key is timed from its event time to a task queued from the next animation
// frame (which runs after that frame's paint). The baseline is the same typing on the same page
// with nothing streaming, rounds alternating. The second half repeats both with 5,000 items in a
// data-mention group loaded (an "@" typed, the group's pages read, the list dismissed), so every
// key is scanned against a vocabulary of 5,000 names.
// Needs web/dist (`npx vite build` in web/). Figures go to standard output; bench/README.md keeps them.
import { percentile, startChatBench } from './chat-page-bench.mjs';

const ROUNDS = Number(process.argv[2] ?? 4);
const KEYS = Number(process.argv[3] ?? 60);
const SESSION = 'bench-typing';
const TYPED = 'check the disk on db two and the rotated logs before the next alert ';

function markdownAnswer(size) {
  const blocks = [];
  let length = 0;
  for (let index = 0; length < size; index += 1) {
    const block = [
      `### Step ${index}\n\nThe volume **${index % 7 === 0 ? 'is full' : 'grows'}**; see [the runbook](https://example.com/runbook/${index}) and \`df -h /var\`.\n\n`,
      `\`\`\`bash\nfind /var/log/app-${index} -name '*.gz' -mtime +7 -delete\ndu -sh /var/log/app-${index}\n\`\`\`\n\n`,
      `| Host | Used | Free |\n| --- | --- | --- |\n| db-${index} | ${(index * 13) % 100}% | ${100 - ((index * 13) % 100)}% |\n\n`,
      `- rotate daily, keep ${index % 9} days\n- compress with *zstd*\n\n`,
    ][index % 4];
    blocks.push(block);
    length += block.length;
  }
  return blocks.join('').slice(0, size);
}

// 3,200 deltas of 20 characters: some 17 s at 200 deltas/s, longer than any round of typing (the
// rest is stopped after the round).
const ANSWER = { text: markdownAnswer(64_000), sender_id: 'agent:a-ops', chunk_size: 20, batch: 1, interval_ms: 5 };

const bench = await startChatBench();
try {
  await bench.prepareSession(SESSION, ANSWER);
  await bench.control('POST', `/__test/history/${SESSION}/generate`, { count: 1_000 });
  await bench.control('PUT', '/__test/workspace-data', {
    tracing_service: Array.from({ length: 5_000 }, (_, index) => ({ name: `service-${String(index).padStart(4, '0')}`, id: `svc-${index}` })),
  });
  const page = await bench.openChat(SESSION);
  const input = bench.composer(page);
  await page.evaluate(() => {
    window.__keys = [];
    window.__sampling = false;
    document.addEventListener('keydown', (event) => {
      if (!window.__sampling) return;
      const start = event.timeStamp;
      requestAnimationFrame(() => setTimeout(() => window.__keys.push(performance.now() - start), 0));
    }, true);
  });

  const clear = async () => {
    await input.click();
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Backspace');
  };
  const typeRound = async (prefix) => {
    await clear();
    if (prefix) await page.keyboard.type(prefix);
    await page.evaluate(() => { window.__keys = []; window.__sampling = true; });
    for (let i = 0; i < KEYS; i += 1) {
      await page.keyboard.press(TYPED[i % TYPED.length] === ' ' ? 'Space' : TYPED[i % TYPED.length]);
      await page.waitForTimeout(50);
    }
    await page.waitForTimeout(100);
    return page.evaluate(() => { window.__sampling = false; return window.__keys; });
  };
  const eventCount = async () => (await bench.control('GET', `/__test/sessions/${SESSION}`)).events.length;
  const rates = [];
  const streamingRound = async (prefix) => {
    // The question goes out; typing starts while its answer streams, which is stopped after the round.
    await clear();
    await page.keyboard.type('How do I free the disk?');
    await page.waitForTimeout(80);
    await page.keyboard.press('Enter');
    await page.locator('.composer__send[data-mode="stop"]').waitFor({ timeout: 20_000 });
    // The page shows the streamed text only once the answer is complete (see bench/README.md), so
    // the round starts once the run shows and its first pieces have reached the page.
    await page.waitForTimeout(300);
    const before = { events: await eventCount(), at: performance.now() };
    const samples = await typeRound(prefix);
    const after = await eventCount();
    rates.push((after - before.events) / ((performance.now() - before.at) / 1_000));
    await page.waitForTimeout(50);
    if ((await eventCount()) === after) console.error('warning: the answer ended before the round of typing did');
    await clear();
    await page.locator('.composer__send[data-mode="stop"]').click();
    await bench.idle(page);
    return samples;
  };

  const results = [];
  for (const variant of ['1,000 messages', '1,000 messages + 5,000 data items']) {
    const data = variant.includes('data');
    let prefix = '';
    if (data) {
      // An "@" opens the data list, which reads every group; Escape dismisses it and keeps the "@".
      await clear();
      const lastPage = page.waitForResponse((response) => response.url().includes('types=tracing_service') && response.url().includes('pageIndex=5'), { timeout: 30_000 });
      await page.keyboard.type('@');
      await lastPage;
      await page.waitForTimeout(500);
      prefix = '@service-0042 ';
    }
    const samples = { idle: [], streaming: [] };
    await typeRound(prefix);
    for (let round = 0; round < ROUNDS; round += 1) {
      samples.idle.push(...(await typeRound(prefix)));
      samples.streaming.push(...(await streamingRound(prefix)));
    }
    results.push({ variant, samples });
  }

  console.log(`Key press to the next paint in the composer, ${ROUNDS} rounds of ${KEYS} keys per side, alternating`);
  console.log(`stream rate while typing: ${percentile(rates, 0.5).toFixed(0)} events/s (median of the rounds)`);
  console.log('| session | nothing streaming p50 | p95 | streaming p50 | p95 | p95 ratio |');
  console.log('|---|---|---|---|---|---|');
  for (const { variant, samples } of results) {
    const cell = (values) => `${percentile(values, 0.5).toFixed(1)} ms | ${percentile(values, 0.95).toFixed(1)} ms`;
    console.log(`| ${variant} | ${cell(samples.idle)} | ${cell(samples.streaming)} | ${(percentile(samples.streaming, 0.95) / percentile(samples.idle, 0.95)).toFixed(2)}x |`);
  }
  console.log('goals: streaming p95 under 16 ms and at most 1.3x nothing streaming');
} finally {
  await bench.close();
}
