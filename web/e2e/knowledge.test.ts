// The knowledge view in Chromium against the loopback backend: what reaches the service when a
// note is opened, edited, left and saved, and that a note's content never runs as code.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { MODIFY, startKnowledgeBench, type KnowledgeBench } from './knowledge/knowledgeView';

let bench: KnowledgeBench;

beforeAll(async () => {
  bench = await startKnowledgeBench();
});
beforeEach(async () => {
  await control('PUT', '/__test/knowledge', { reset: true, canCreate: true });
  await control('DELETE', '/__test/replies');
});
afterEach(() => bench.closePages());
afterAll(() => bench?.close());

const control = (method: string, route: string, body?: unknown) => bench.control(method, route, body);
const openView = (options?: { desktopPolicy?: boolean }) => bench.openView(options);
const noteContent = (noteUUID: string) => bench.noteContent(noteUUID);

describe('knowledge view in the browser', () => {
  it('opens notes, switches tabs and leaves without sending a change', async () => {
    const { page, modifies, violations } = await openView();
    await page.getByRole('button', { name: /Checkout API latency/ }).click();
    await page.getByRole('heading', { name: /Checkout API latency/ }).waitFor();
    await page.getByRole('tab', { name: 'Edit' }).click();
    await page.getByRole('tab', { name: 'Preview' }).click();
    await page.getByRole('button', { name: /On-call handbook/ }).click();
    await page.getByRole('heading', { name: /On-call handbook/ }).waitFor();
    expect(modifies).toEqual([]);
    expect(violations).toEqual([]);
  });

  it('saves a typed character before opening another note, leaving the rest byte for byte', async () => {
    const { page, modifies } = await openView();
    await page.getByRole('button', { name: /Checkout API latency/ }).click();
    const before = await noteContent('note-002');
    const rich = page.getByRole('textbox', { name: 'Note content' });
    await rich.getByText('Live view of the checkout service.').click();
    await page.keyboard.press('End');
    await page.keyboard.type('!');
    await page.getByRole('button', { name: /On-call handbook/ }).click();
    await page.getByRole('heading', { name: /On-call handbook/ }).waitFor();
    expect(modifies).toHaveLength(1);
    expect(Object.keys(modifies[0] ?? {}).sort()).toEqual(['content', 'ifMatch', 'noteUUID']);
    expect(modifies[0]?.['content']).toBe(before.replace('Live view of the checkout service.', 'Live view of the checkout service.!'));
  });

  it('opening another note after focusing an unchanged one shows and saves that note\'s own text', async () => {
    const { page, modifies } = await openView();
    const rich = page.getByRole('textbox', { name: 'Note content' });
    await page.getByRole('button', { name: /On-call handbook/ }).click();
    await rich.getByText('Welcome to the rotation.').click();
    await page.getByRole('button', { name: /Checkout API latency/ }).click();
    await rich.getByText('Live view of the checkout service.').waitFor();
    expect(await rich.innerText()).not.toContain('Welcome to the rotation.');

    const before = await noteContent('note-002');
    await rich.getByText('Live view of the checkout service.').click();
    await page.keyboard.press('End');
    await page.keyboard.type('!');
    await page.getByRole('button', { name: /On-call handbook/ }).click();
    await page.getByRole('heading', { name: /On-call handbook/ }).waitFor();
    expect(modifies.map((body) => body['noteUUID'])).toEqual(['note-002']);
    expect(modifies[0]?.['content']).toBe(before.replace('checkout service.', 'checkout service.!'));
  });

  it('keeps the edit after a version conflict, and a failed save stays dirty until the service recovers', async () => {
    const { page } = await openView();
    await page.getByRole('button', { name: /On-call handbook/ }).click();
    await page.getByRole('tab', { name: 'Edit' }).click();
    const source = page.getByRole('textbox', { name: 'Markdown source' });
    await source.fill('# On-call handbook\n\nMy draft\n');
    await control('POST', '/__test/knowledge/touch', { noteUUID: 'note-003' });
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText(/This note has a newer version/).waitFor();
    expect(await source.inputValue()).toBe('# On-call handbook\n\nMy draft\n');

    await page.getByRole('button', { name: 'Cancel', exact: true }).click();
    await page.getByRole('button', { name: 'Discard changes' }).click();
    await page.getByRole('tab', { name: 'Edit' }).click();
    await source.fill('Second draft\n');
    await control('PUT', '/__test/replies', { method: 'POST', path: MODIFY, times: 1, status: 500, envelope: { success: false, code: 500, message: 'Storage unavailable' } });
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText('Storage unavailable').waitFor();
    expect(await source.inputValue()).toBe('Second draft\n');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText('Saved').first().waitFor();
    expect(await noteContent('note-003')).toBe('Second draft\n');
  });

  it('runs no script a note smuggles in, with or without the desktop policy', async () => {
    const hostile = [
      '<script>window.__pwned = 1</script>',
      '<img src=x onerror="window.__pwned = 2">',
      '<svg onload="window.__pwned = 3"></svg>',
      '<iframe srcdoc="<script>parent.__pwned = 4</script>"></iframe>',
      '[a](javascript:window.__pwned=5) [b](&#106;avascript:window.__pwned=6) [c][r]',
      '',
      '[r]: javascript:window.__pwned=7',
      '',
      '```chart_json',
      JSON.stringify({ type: 'text', queries: [{ query: { content: '<img src=x onerror="window.__pwned=8">' } }] }),
      '```',
      '```runbook\nversion: 1\nname: x\nsteps: [{ id: a, type: task, prompt: "<script>window.__pwned=9</script>" }]\n```',
    ].join('\n');
    for (const desktopPolicy of [false, true]) {
      await control('PUT', '/__test/knowledge', { reset: true });
      await bench.addNote('Hostile note', hostile);
      const { page, dialogs } = await openView({ desktopPolicy });
      await page.getByRole('button', { name: /Hostile note/ }).click();
      await page.getByRole('heading', { name: /Hostile note/ }).waitFor();
      // The raw HTML is there as text in the editor, drawn as nothing else.
      await page.locator('.workspace-knowledge__rich pre', { hasText: '<script>window.__pwned = 1</script>' }).first().waitFor();
      for (const link of await page.locator('.workspace-knowledge__rich a, .workspace-knowledge__reader a').all()) {
        await link.click({ modifiers: ['Alt'] }).catch(() => {});
      }
      expect(await page.evaluate(() => (window as { __pwned?: unknown }).__pwned)).toBeUndefined();
      expect(dialogs).toEqual([]);
    }
  });

  it('draws tables, charts and blocks under the desktop policy without a violation', async () => {
    const { page, violations } = await openView({ desktopPolicy: true });
    await page.getByRole('button', { name: /On-call handbook/ }).click();
    await page.locator('.workspace-knowledge__rich table').first().waitFor();
    await page.getByRole('button', { name: /Checkout API latency/ }).click();
    await page.locator('.workspace-knowledge__chart canvas, .workspace-knowledge__chart .workspace-knowledge__table').first().waitFor();
    await page.getByRole('button', { name: /Disk full on web hosts/ }).click();
    await page.getByText('Parallel branches', { exact: true }).waitFor();
    expect(violations).toEqual([]);
  });

  it('hands a runbook to the agent', async () => {
    const { page } = await openView();
    await page.getByRole('button', { name: 'Run in this Agent' }).click();
    const started = await page.evaluate(() => (window as { __startedChats?: { text: string }[] }).__startedChats);
    expect(started?.[0]?.text).toBe('@Disk full on web hosts /runbook-dsl Please run this Runbook.');
  });
});
