// Input-method compositions in the note editor, driven through the DevTools protocol the way an
// IME drives Chromium: a tab switch, Ctrl+S or leaving the editor while a composition runs waits
// for its end, then happens with the composed text.
import type { CDPSession, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { startKnowledgeBench, type KnowledgeBench, type OpenedView } from './knowledgeView';

const LINE = 'Welcome to the rotation. Read this before your first shift.';
const CANDIDATE = 'にほんご';
const COMPOSED = '日本語';

let bench: KnowledgeBench;
let handbook: string;

beforeAll(async () => {
  bench = await startKnowledgeBench();
});
beforeEach(async () => {
  await bench.control('PUT', '/__test/knowledge', { reset: true, canCreate: true });
  handbook = await bench.noteContent('note-003');
});
afterEach(() => bench.closePages());
afterAll(() => bench?.close());

type Surface = 'rich' | 'source';

/** Opens the handbook with the caret after its first line, in the rich editor or the source. */
async function caretAfterFirstLine(surface: Surface): Promise<OpenedView & { ime: CDPSession }> {
  const view = await bench.openView();
  const { page } = view;
  await page.getByRole('button', { name: /On-call handbook/ }).click();
  if (surface === 'rich') {
    await page.getByRole('textbox', { name: 'Note content' }).getByText(LINE).click();
    await page.keyboard.press('End');
  } else {
    await page.getByRole('tab', { name: 'Edit' }).click();
    const source = page.getByRole('textbox', { name: 'Markdown source' });
    await source.click();
    await source.evaluate((area: HTMLTextAreaElement, line) => {
      const at = area.value.indexOf(line) + line.length;
      area.setSelectionRange(at, at);
    }, LINE);
  }
  return { ...view, ime: await page.context().newCDPSession(page) };
}

/** The candidate text shown while composing; the composition then runs until `commit`. */
async function compose(ime: CDPSession): Promise<void> {
  await ime.send('Input.imeSetComposition', { text: CANDIDATE, selectionStart: CANDIDATE.length, selectionEnd: CANDIDATE.length });
}

async function commit(ime: CDPSession): Promise<void> {
  await ime.send('Input.insertText', { text: COMPOSED });
}

function selectedTab(page: Page): Promise<string | null> {
  return page.locator('.workspace-knowledge__editor [role="tab"][aria-selected="true"]').textContent();
}

/** Gives the page's event loop time to act on anything it was (wrongly) not holding. */
async function settle(page: Page): Promise<void> {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
}

const edited = () => handbook.replace(LINE, `${LINE}${COMPOSED}`);
const candidate = () => handbook.replace(LINE, `${LINE}${CANDIDATE}`);

describe.each<Surface>(['rich', 'source'])('a composition in the %s editor', (surface) => {
  it('holds Ctrl+S until it ends, then saves the composed text', async () => {
    const { page, ime, modifies } = await caretAfterFirstLine(surface);
    await compose(ime);
    await page.keyboard.press('Control+s');
    await settle(page);
    expect(modifies).toEqual([]);

    await commit(ime);
    await expect.poll(() => modifies.length).toBe(1);
    expect(modifies[0]?.['content']).toBe(edited());
    await expect.poll(() => bench.noteContent('note-003')).toBe(edited());
  });

  it('holds a tab switch until it ends, then shows the composed text in the other tab', async () => {
    const { page, ime } = await caretAfterFirstLine(surface);
    const [from, to] = surface === 'rich' ? ['Preview', 'Edit'] : ['Edit', 'Preview'];
    await compose(ime);
    // Some input methods (WebKitGTK's among them) keep composing while a press lands on another
    // control; Chromium ends it as soon as focus moves. The tab's own focus call is held back
    // here so that the press reaches the tab with the composition still running.
    await page.getByRole('tab', { name: to }).evaluate((tab) => {
      tab.focus = () => {};
      tab.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0 }));
    });
    await settle(page);
    expect(await selectedTab(page)).toBe(from);

    await commit(ime);
    await expect.poll(() => selectedTab(page)).toBe(to);
    if (to === 'Edit') {
      expect(await page.getByRole('textbox', { name: 'Markdown source' }).inputValue()).toBe(edited());
    } else {
      await page.getByRole('textbox', { name: 'Note content' }).getByText(`${LINE}${COMPOSED}`).waitFor();
    }
  });

  it('saves on leaving the editor with the composed text, once', async () => {
    const { page, ime, modifies } = await caretAfterFirstLine(surface);
    await compose(ime);
    // Focus leaving for no action of the view: Chromium ends the composition with its candidate
    // text, then the editor saves what was composed.
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await expect.poll(() => modifies.length).toBe(1);
    await settle(page);
    expect(modifies).toHaveLength(1);
    expect(modifies[0]?.['content']).toBe(candidate());
  });
});

it('a real pointer press on the other tab mid-composition keeps every composed character', async () => {
  const { page, ime } = await caretAfterFirstLine('rich');
  await compose(ime);
  await page.getByRole('tab', { name: 'Edit' }).click();
  await expect.poll(() => selectedTab(page)).toBe('Edit');
  // Chromium ends the composition with its candidate text when focus moves.
  expect(await page.getByRole('textbox', { name: 'Markdown source' }).inputValue()).toBe(candidate());
});
