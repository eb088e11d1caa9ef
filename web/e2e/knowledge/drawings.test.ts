// Every drawing a note can hold, in both themes: each is screenshotted (kept under test-results)
// and its pixels read back, so that a blank, unthemed or failed drawing fails the test.
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';

import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { TEST_RESULTS_DIR } from '../harness';
import { DRAWING_NOTE, DRAWINGS, type Drawing } from './drawingNote';
import { startKnowledgeBench, type KnowledgeBench } from './knowledgeView';

const SHOTS_DIR = path.join(TEST_RESULTS_DIR, 'knowledge-drawings');

let bench: KnowledgeBench;
let decoder: Page;

beforeAll(async () => {
  bench = await startKnowledgeBench();
  decoder = await bench.browser.newPage();
  await mkdir(SHOTS_DIR, { recursive: true });
});
afterAll(async () => {
  await decoder?.close();
  await bench?.closePages();
  await bench?.close();
});

interface PixelStats {
  /** Share of pixels that differ clearly from the most common colour (the background). */
  ink: number;
  /** Colours in use, counted in steps of 16 per channel. */
  colours: number;
  /** Relative luminance of the background, 0 (black) to 1 (white). */
  backgroundLuminance: number;
}

/** Reads a PNG back in a plain page of the same browser. */
async function pixelStats(png: Buffer): Promise<PixelStats> {
  return decoder.evaluate(async (data) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d') as OffscreenCanvasRenderingContext2D;
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map<number, number>();
    for (let at = 0; at < pixels.length; at += 4) {
      const key = ((pixels[at] ?? 0) >> 4) * 256 + ((pixels[at + 1] ?? 0) >> 4) * 16 + ((pixels[at + 2] ?? 0) >> 4);
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    let background = 0;
    let most = -1;
    for (const [key, count] of counts) {
      if (count > most) [background, most] = [key, count];
    }
    const channels = [background >> 8, (background >> 4) & 15, background & 15].map((value) => (value * 17) / 255);
    const [r = 0, g = 0, b = 0] = channels.map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
    let ink = 0;
    for (let at = 0; at < pixels.length; at += 4) {
      const distance =
        Math.abs((pixels[at] ?? 0) - (background >> 8) * 17) +
        Math.abs((pixels[at + 1] ?? 0) - ((background >> 4) & 15) * 17) +
        Math.abs((pixels[at + 2] ?? 0) - (background & 15) * 17);
      if (distance > 60) ink += 1;
    }
    return { ink: ink / (pixels.length / 4), colours: counts.size, backgroundLuminance: 0.2126 * r + 0.7152 * g + 0.0722 * b };
  }, png.toString('base64'));
}

function drawingPart(card: Locator, drawing: Drawing): Locator {
  if (drawing.part === 'canvas') return card.locator('canvas');
  if (drawing.part === 'table') return card.locator('.workspace-knowledge__table');
  if (drawing.part === 'tiles') return card.locator('.workspace-knowledge__tiles');
  return card;
}

describe.each(['light', 'dark'] as const)('drawings in the %s theme', (theme) => {
  let page: Page;
  beforeAll(async () => {
    await bench.control('PUT', '/__test/knowledge', { reset: true, canCreate: true });
    await bench.addNote('Every drawing', DRAWING_NOTE);
    ({ page } = await bench.openView({ theme }));
    await page.getByRole('button', { name: /Every drawing/ }).click();
    await page.getByRole('textbox', { name: 'Note content' }).getByText('Every drawing a note can hold.').waitFor();
  });

  it.each(DRAWINGS.map((drawing) => [drawing.title, drawing] as const))('%s is drawn', async (_title, drawing) => {
    const card = page.locator(drawing.card ? `.${drawing.card}` : '.workspace-knowledge__chart', { hasText: drawing.title }).first();
    await card.scrollIntoViewIfNeeded();
    await expect.poll(() => card.getAttribute('aria-busy')).not.toBe('true');
    if (drawing.part !== 'card') expect(await card.locator('.workspace-knowledge__chart-failed').count()).toBe(0);
    const part = drawingPart(card, drawing);
    await part.waitFor();
    if (drawing.part === 'canvas') {
      // A plot spans the note's column, not the canvas's default size.
      const [column, plot] = await Promise.all([page.locator('.workspace-knowledge__rich').boundingBox(), part.boundingBox()]);
      expect(plot?.width ?? 0).toBeGreaterThan((column?.width ?? 0) * 0.8);
    }
    const png = await part.screenshot({ animations: 'disabled' });
    await writeFile(path.join(SHOTS_DIR, `${drawing.title.replace(/\W+/g, '-').toLowerCase()}-${theme}.png`), png);
    const stats = await pixelStats(png);
    // Text, axes, marks or cells cover a real share of the drawing, in more than two colours.
    expect(stats.ink, JSON.stringify(stats)).toBeGreaterThan(0.01);
    expect(stats.colours, JSON.stringify(stats)).toBeGreaterThan(drawing.part === 'canvas' ? 8 : 3);
    // The drawing sits on the theme's own ground.
    if (theme === 'light') expect(stats.backgroundLuminance).toBeGreaterThan(0.6);
    else expect(stats.backgroundLuminance).toBeLessThan(0.2);
  });
});
