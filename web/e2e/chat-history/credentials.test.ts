import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startDialogsHarness, type DialogsHarness } from './chatHarness';

const MARKER = 'MARKER-7f3a9c-secret';

let dialogs: DialogsHarness;

async function probe(session: string, name: string, value: string): Promise<{ listed: unknown[]; matches: boolean }> {
  const reply = await fetch(`${dialogs.backend.url}/__test/credentials/${session}/probe`, { method: 'POST', body: JSON.stringify({ name, value }) });
  return (await reply.json()) as { listed: unknown[]; matches: boolean };
}

async function openDialog(session: string): Promise<{ page: Page; consoleLines: string[] }> {
  const consoleLines: string[] = [];
  const page = await dialogs.open(`dialog=credentials&session=${session}&agent=a1&workspace=ws-1&token=t-1`);
  page.on('console', (line) => consoleLines.push(line.text()));
  page.on('pageerror', (error) => consoleLines.push(String(error)));
  return { page, consoleLines };
}

/** Everything the page could have kept: markup, input values, both storages, IndexedDB and Cache Storage. */
async function pageTraces(page: Page): Promise<string> {
  return page.evaluate(async () => {
    const inputs = [...document.querySelectorAll('input, textarea')].map((element) => (element as HTMLInputElement).value);
    const databases = typeof indexedDB.databases === 'function' ? (await indexedDB.databases()).map((database) => database.name ?? '') : [];
    const caches = typeof window.caches === 'object' ? await window.caches.keys() : [];
    return [document.documentElement.outerHTML, ...inputs, JSON.stringify({ ...localStorage }), JSON.stringify({ ...sessionStorage }), ...databases, ...caches].join('\n');
  });
}

beforeAll(async () => {
  dialogs = await startDialogsHarness();
}, 60_000);

afterAll(async () => {
  await dialogs?.close();
});

describe('the secrets dialog', () => {
  it('adds, replaces and deletes a secret and leaves its value nowhere', async () => {
    const { page, consoleLines } = await openDialog('cred-1');
    await page.getByText('No variables configured in this session').waitFor();

    await page.getByRole('button', { name: 'Add variable' }).click();
    await page.getByLabel('Variable name').fill('MARKER_SECRET');
    await page.locator('input[name="credential-value"]').fill(MARKER);
    await page.getByRole('button', { name: 'Add variable' }).click();
    await page.getByText('Variable added · Received by the Agent and available in this session').waitFor();
    expect(await probe('cred-1', 'MARKER_SECRET', MARKER)).toMatchObject({ listed: [{ name: 'MARKER_SECRET', kind: 'text' }], matches: true });
    expect(await pageTraces(page)).not.toContain(MARKER);

    await page.getByRole('button', { name: 'Edit MARKER_SECRET' }).click();
    await page.locator('input[name="credential-value"]').fill(`${MARKER}-2`);
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Variable replaced · Received by the Agent and available in this session').waitFor();
    expect((await probe('cred-1', 'MARKER_SECRET', `${MARKER}-2`)).matches).toBe(true);

    await page.getByRole('button', { name: 'Delete MARKER_SECRET' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Secret deleted').waitFor();
    expect((await probe('cred-1', 'MARKER_SECRET', `${MARKER}-2`)).listed).toEqual([]);

    expect(await pageTraces(page)).not.toContain(MARKER);
    expect(consoleLines.join('\n')).not.toContain(MARKER);
    await page.close();
  });

  it('asks before replacing a name that exists, and reports a reply that is not "ok" as unconfirmed', async () => {
    const { page } = await openDialog('cred-2');
    await page.getByText('No variables configured in this session').waitFor();
    for (const round of [1, 2]) {
      await page.getByRole('button', { name: 'Add variable' }).click();
      await page.getByLabel('Variable name').fill('API_KEY');
      await page.locator('input[name="credential-value"]').fill(`value-${round}`);
      await page.getByRole('button', { name: 'Add variable' }).click();
      if (round === 2) {
        await page.getByRole('alertdialog').getByRole('button', { name: 'Confirm replacement' }).click();
        await page.getByText('Variable replaced · Received by the Agent and available in this session').waitFor();
      } else await page.getByText('Variable added · Received by the Agent and available in this session').waitFor();
    }
    expect((await probe('cred-2', 'API_KEY', 'value-2')).matches).toBe(true);

    await fetch(`${dialogs.backend.url}/__test/credentials/cred-2/faults`, { method: 'POST', body: JSON.stringify({ code: 'pending' }) });
    await page.getByRole('button', { name: 'Edit API_KEY' }).click();
    await page.locator('input[name="credential-value"]').fill('value-3');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByText('No Agent confirmation yet; the variable may have been submitted, so check again later').waitFor();
    await page.close();
  });

  it('refuses a bad name before any request', async () => {
    const { page } = await openDialog('cred-3');
    await page.getByText('No variables configured in this session').waitFor();
    await page.getByRole('button', { name: 'Add variable' }).click();
    await page.getByLabel('Variable name').fill('1BAD');
    await page.locator('input[name="credential-value"]').fill('x');
    const before = ((await (await fetch(`${dialogs.backend.url}/__test/requests`)).json()) as unknown[]).length;
    await page.getByRole('button', { name: 'Add variable' }).click();
    await page.getByText('Start with a letter or underscore; use only letters, digits and underscores, up to 128 characters').waitFor();
    const after = ((await (await fetch(`${dialogs.backend.url}/__test/requests`)).json()) as unknown[]).length;
    expect(after).toBe(before);
    await page.close();
  });
});
