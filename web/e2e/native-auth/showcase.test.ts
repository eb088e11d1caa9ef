// The login page's showcase: its phases on the page clock, and no animation frames whenever
// it may not move (reduced motion, a hidden document, a window of 1,200 px or less).
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import type { StartedBrowser } from '../harness';
import { newBrowser, openPage, startWorld, type NativeAuthWorld } from './nativeAuthHarness';

let world: NativeAuthWorld;
let browser: StartedBrowser;

beforeAll(async () => {
  world = await startWorld();
});
afterAll(async () => {
  await world?.ui.close();
  await world?.backend.close();
});
beforeEach(async () => {
  browser = await newBrowser();
});
afterEach(async () => {
  await browser?.close();
});

/** Counts the frames the page asks for. */
async function countFrames(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const original = window.requestAnimationFrame.bind(window);
    const counter = window as unknown as { __frames: number };
    counter.__frames = 0;
    window.requestAnimationFrame = (callback) => {
      counter.__frames += 1;
      return original(callback);
    };
  });
}

async function framesDuring(page: Page, ms: number): Promise<number> {
  const before = await page.evaluate(() => (window as unknown as { __frames: number }).__frames);
  await page.waitForTimeout(ms);
  const after = await page.evaluate(() => (window as unknown as { __frames: number }).__frames);
  return after - before;
}

const phase = (page: Page) => page.locator('.native-auth-showcase').getAttribute('data-phase');

describe('showcase', () => {
  it('plays its phases in order and for their durations', async () => {
    const test = await openPage(browser, world);
    await test.page.setViewportSize({ width: 1440, height: 900 });
    await test.page.clock.install();
    await test.page.goto(`${world.ui.url}/login`);
    await test.page.locator('.native-auth-showcase[data-playing="true"]').waitFor();
    const followup = 'Focus the brief on billing and suggest two fixes.';
    const steps: Array<[string, number]> = [
      ['research', 1_400],
      ['finding', 2_000],
      ['draft', 460 + [...followup].length * 32],
      ['send', 320],
      ['followup', 820],
      ['writing', 1_200],
      ['written', 1_200],
      ['brief', 6_200],
    ];
    // Stop the clock, then step to the next change of phase: from there each phase's time is exact.
    await test.page.clock.pauseAt((await test.page.evaluate(() => Date.now())) + 300);
    const before = await phase(test.page);
    for (let waited = 0; (await phase(test.page)) === before && waited < 7_000; waited += 10) {
      await test.page.clock.runFor(10);
    }
    const first = steps.findIndex(([name]) => name === before) + 1;
    const order = [...steps.slice(first), ...steps.slice(0, first)];
    for (const [name, duration] of order) {
      await expect.poll(() => phase(test.page)).toBe(name);
      await test.page.clock.runFor(duration - 30);
      expect(await phase(test.page)).toBe(name);
      if (name === 'draft') {
        expect(await test.page.locator('.native-auth-showcase__composer').textContent()).toBe(followup);
      }
      await test.page.clock.runFor(40);
    }
    await expect.poll(() => phase(test.page)).toBe(order[0]![0]);
  });

  it('moves while it plays and stands still once paused', async () => {
    const test = await openPage(browser, world);
    await test.page.setViewportSize({ width: 1440, height: 900 });
    await test.page.goto(`${world.ui.url}/login`);
    await test.page.locator('.native-auth-showcase[data-playing="true"]').waitFor();
    const field = test.page.locator('.native-auth-showcase__field');
    await test.page.waitForTimeout(300);
    const first = await field.screenshot();
    await test.page.waitForTimeout(400);
    expect((await field.screenshot()).equals(first)).toBe(false);
    await test.page.getByRole('button', { name: 'Pause the example' }).click();
    await test.page.locator('.native-auth-showcase[data-playing="false"]').waitFor();
    await test.page.waitForTimeout(200);
    const paused = await field.screenshot();
    await test.page.waitForTimeout(400);
    expect((await field.screenshot()).equals(paused)).toBe(true);
  });

  it.each([
    ['reduced motion', async (page: Page) => page.emulateMedia({ reducedMotion: 'reduce' }), 1440],
    ['a window of 1,200 px', async () => undefined, 1200],
    [
      'a hidden document',
      async (page: Page) =>
        page.addInitScript(() => {
          Object.defineProperty(document, 'visibilityState', { get: () => 'hidden' });
          Object.defineProperty(document, 'hidden', { get: () => true });
        }),
      1440,
    ],
  ])('shows its last phase still, with no frames, for %s', async (_name, prepare, width) => {
    const test = await openPage(browser, world);
    await countFrames(test.page);
    await prepare(test.page);
    await test.page.setViewportSize({ width, height: 900 });
    await test.page.goto(`${world.ui.url}/login`);
    await test.page.getByRole('heading', { name: 'Sign in to Pelisk' }).waitFor();
    await test.page.waitForTimeout(300);
    // At 1,200 px the showcase is not shown at all; elsewhere its field stands still.
    const field = test.page.locator('.native-auth-showcase__field');
    const shown = await field.isVisible();
    const still = shown ? await field.screenshot() : null;
    expect(await framesDuring(test.page, 600)).toBe(0);
    if (still) expect((await field.screenshot()).equals(still)).toBe(true);
    expect(shown).toBe(width > 1200);
    const showcase = test.page.locator('.native-auth-showcase');
    expect(await showcase.getAttribute('data-playing')).toBe('false');
    expect(await showcase.getAttribute('data-phase')).toBe('brief');
  });
});
