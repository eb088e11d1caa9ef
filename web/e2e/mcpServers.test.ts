// The tool-server console in the settings centre, in Chromium against the loopback backend.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';

import { setUpAppSession } from './settings-pages/appSession';

const app = setUpAppSession();

beforeEach(async () => {
  await app.control('DELETE', '/__test/mcp/state');
});

async function openConsole(options?: { colorScheme?: 'light' | 'dark' }): Promise<Page> {
  const page = await app.open('/settings/mcp-servers', options);
  await page.locator('.mcp-card h3', { hasText: 'filesystem' }).waitFor();
  return page;
}

const card = (page: Page, name: string) => page.locator('.mcp-card', { has: page.locator('h3', { hasText: new RegExp(`^${name}$`) }) });

describe('tool-server console', () => {
  it('lists the first page, masks URL query secrets and shows no switch', async () => {
    const page = await openConsole();
    const list = (await app.requests()).filter((r) => r.method === 'GET' && r.path === '/api/v1/mcp/servers');
    expect(list).toHaveLength(1);
    expect(new URLSearchParams(list[0]!.query)).toEqual(new URLSearchParams({ page: '1', page_size: '24', scope: 'workspace' }));
    const tracker = card(page, 'issue-tracker');
    expect(await tracker.innerText()).toContain('https://mcp.tracker.example/mcp?workspace=***&api_key=***');
    expect(await page.content()).not.toContain('tk_live_5f3c9a');
    expect(await page.getByRole('switch').count()).toBe(0);
    expect(await card(page, 'filesystem').innerText()).toContain('npx -y @modelcontextprotocol/server-filesystem /srv/shared');
    await app.screenshot(page, 'mcp-console-light');
  });

  it('searches 300 ms after typing and shows only the first 24 servers', async () => {
    await app.control('POST', '/__test/mcp/servers', { count: 30 });
    const page = await openConsole();
    expect(await page.locator('.mcp-card').count()).toBe(24);
    await page.getByRole('searchbox', { name: 'Search MCP servers' }).pressSequentially('bulk-035');
    await page.waitForFunction(() => document.querySelectorAll('.mcp-card').length === 1);
    await page.locator('.mcp-card h3', { hasText: 'bulk-035' }).waitFor();
    const searches = (await app.requests()).filter((r) => r.method === 'GET' && r.path === '/api/v1/mcp/servers' && r.query.includes('search'));
    expect(searches.map((r) => new URLSearchParams(r.query).get('search'))).toEqual(['bulk-035']);
  });

  it('adds a server from JSON, puts it first and expanded, then edits its name in the form keeping unknown keys', async () => {
    const page = await openConsole();
    await page.getByRole('button', { name: 'Add MCP' }).first().click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Please verify the source before configuring').waitFor();
    await dialog.getByRole('tab', { name: 'JSON' }).click();
    const editor = dialog.getByRole('textbox', { name: 'MCP server configuration (JSON)' });
    await editor.fill('{"mcpServers": {"a": {"command": "x"}, "b": {"command": "y"}}}');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.getByText('Editing only supports a single MCP server entry').waitFor();
    await dialog.getByRole('tab', { name: 'Form' }).click();
    await dialog.getByText('Form mode supports exactly one MCP server').waitFor();
    await editor.fill('// from the docs\n{"mcpServers": {"web-tools": {"connection": "streamable_http", "url": "https://tools.example/mcp?key=abc123", "x-note": "keep"}}}');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.waitFor({ state: 'detached' });
    const first = page.locator('.mcp-card').first();
    expect(await first.locator('h3').innerText()).toBe('web-tools');
    expect(await first.innerText()).toContain('?key=***');
    expect(await first.getByRole('button', { name: /Hide tools of web-tools/ }).count()).toBe(1);

    await first.getByRole('button', { name: 'Edit' }).click();
    const edit = page.getByRole('dialog');
    await edit.getByRole('textbox', { name: 'Name', exact: true }).fill('web-tools-2');
    await edit.getByRole('button', { name: 'Save' }).click();
    await edit.waitFor({ state: 'detached' });
    const state = (await app.control('GET', '/__test/mcp/state')) as { servers: Array<{ name: string; config_json: unknown }> };
    const saved = state.servers.find((server) => server.name === 'web-tools-2');
    expect(saved?.config_json).toEqual({ mcpServers: { 'web-tools-2': { connection: 'streamable_http', url: 'https://tools.example/mcp?key=abc123', 'x-note': 'keep' } } });
  });

  it('refuses two Authorization headers that differ only in case', async () => {
    const page = await openConsole();
    await page.getByRole('button', { name: 'Add MCP' }).first().click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('textbox', { name: 'Name', exact: true }).fill('hdr');
    await dialog.getByRole('combobox', { name: 'Transport' }).click();
    await page.getByRole('option', { name: 'Streamable HTTP' }).click();
    await dialog.getByRole('textbox', { name: 'URL', exact: true }).fill('https://h.example/mcp');
    for (const [index, key] of ['Authorization', 'authorization'].entries()) {
      await dialog.getByRole('button', { name: 'Add row' }).click();
      await dialog.getByRole('textbox', { name: `Headers Key ${index + 1}` }).fill(key);
      await dialog.getByRole('textbox', { name: `Headers Value ${index + 1}` }).fill('v');
    }
    await dialog.getByText('Header keys must be unique (case-insensitive)').first().waitFor();
    expect(await dialog.getByRole('button', { name: 'Save' }).isDisabled()).toBe(true);
  });

  it('loads tools in pages of 100, refreshes one server and all of them', async () => {
    const page = await openConsole({ colorScheme: 'dark' });
    const docs = card(page, 'docs-search');
    await docs.getByRole('button', { name: 'Show tools of docs-search' }).click();
    await docs.getByText('docs_search_130').waitFor();
    const pages = (await app.requests()).filter((r) => r.path.endsWith('/tools') && r.method === 'GET');
    expect(pages.map((r) => new URLSearchParams(r.query).get('page'))).toEqual(['1', '2']);
    await app.screenshot(page, 'mcp-console-dark');

    await card(page, 'issue-tracker').getByRole('button', { name: 'Refresh tools' }).click();
    await page.locator('.ui-toast__title', { hasText: 'Refreshed issue-tracker and discovered 3 tools' }).waitFor();

    await page.getByRole('button', { name: 'Refresh all' }).click();
    // The toast's title, not the screen reader's announcement of it, which may be present too.
    await page.locator('.ui-toast__title', { hasText: 'Refreshed 2 of 3 remote MCP servers; 1 failed' }).waitFor();
  });

  it('shows the load failure and retries', async () => {
    await app.control('POST', '/__test/mcp/faults', { method: 'GET', path: '^/api/v1/mcp/servers$', status: 500, times: 1 });
    const page = await app.open('/settings/mcp-servers');
    await page.getByText('Unable to load MCP servers').waitFor();
    await page.getByRole('button', { name: 'Retry' }).click();
    await page.locator('.mcp-card h3', { hasText: 'filesystem' }).waitFor();
  });

  it('deletes after confirmation', async () => {
    const page = await openConsole();
    await card(page, 'archive').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Delete archive? This action cannot be undone').waitFor();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click();
    await card(page, 'archive').waitFor({ state: 'detached' });
  });
});
