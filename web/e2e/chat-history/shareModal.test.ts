import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startDialogsHarness, type DialogsHarness } from './chatHarness';


let dialogs: DialogsHarness;

interface RecordedRequest {
  method: string;
  path: string;
  query: string;
}

async function sharePosts(): Promise<RecordedRequest[]> {
  const requests = (await (await fetch(`${dialogs.backend.url}/__test/requests`)).json()) as RecordedRequest[];
  return requests.filter((request) => request.method === 'POST' && request.path.endsWith('/shares'));
}

async function openModal(): Promise<Page> {
  const page = await dialogs.open('dialog=share&session=share-s1&workspace=ws-1&token=t-1');
  await page.getByRole('dialog').waitFor();
  return page;
}

beforeAll(async () => {
  dialogs = await startDialogsHarness();
}, 60_000);

afterAll(async () => {
  await dialogs?.close();
});

describe('the share modal', () => {
  it('creates a seven-day link that ends in the page’s share route with the token as fragment', async () => {
    await fetch(`${dialogs.backend.url}/__test/requests`, { method: 'DELETE' });
    const page = await openModal();
    await page.getByRole('button', { name: 'Create link' }).click();
    const link = page.locator('.session-share-modal__link');
    await link.waitFor();
    const href = (await link.getAttribute('href')) ?? '';
    expect(href.startsWith(`${dialogs.web.url}/share/session#`)).toBe(true);
    expect(await link.getAttribute('rel')).toContain('noreferrer');
    const [post] = await sharePosts();
    expect(new URLSearchParams(post?.query).get('share_base_url')).toBe(`${dialogs.web.url}/share/session`);
    await page.close();
  });

  it('offers the short link when the service gives one', async () => {
    await fetch(`${dialogs.backend.url}/__test/shares`, { method: 'POST', body: JSON.stringify({ short_host: 'https://s.example' }) });
    const page = await openModal();
    await page.getByRole('button', { name: 'Create link' }).click();
    const href = await page.locator('.session-share-modal__link').getAttribute('href');
    expect(href?.startsWith('https://s.example/s/')).toBe(true);
    await fetch(`${dialogs.backend.url}/__test/shares`, { method: 'POST', body: JSON.stringify({ short_host: '' }) });
    await page.close();
  });

  it('refuses a custom expiry in the past before any request', async () => {
    await fetch(`${dialogs.backend.url}/__test/requests`, { method: 'DELETE' });
    const page = await openModal();
    await page.getByRole('tab', { name: 'Custom' }).click();
    await page.getByLabel('Expiry date').fill('2020-01-01');
    await page.getByRole('button', { name: 'Create link' }).click();
    await page.getByText('Choose an expiration time in the future.').waitFor();
    expect(await sharePosts()).toEqual([]);
    await page.close();
  });
});
