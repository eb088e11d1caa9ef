// The skills console in Chromium against the loopback backend: the installed list, uploads,
// package updates and the read-only view of a user without the right to manage skills.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import { writeTarGz } from '../../dev-backend/skill-archive.mjs';
import { requestsOf, setUpSkillsSession, uploadsOf } from './skills/session';

const session = setUpSkillsSession();

async function openInstalled(query: Record<string, string> = {}): Promise<Page> {
  const page = await session.open(query);
  await page.getByRole('tab', { name: 'Installed' }).click();
  await page.getByTestId('installed-skills').waitFor();
  return page;
}

const pkg = (name: string) => writeTarGz({ 'SKILL.md': `---\nname: ${name}\ndescription: A packaged skill\n---\n# ${name}\n`, 'scripts/run.sh': 'echo hi\n' });

describe('installed skills', () => {
  it('loads the three scopes at once, one page of 200 each, and lists them by group', async () => {
    const page = await openInstalled();
    // The marketplace tab, shown first, asks for the marketplace installs; the rest is this tab's.
    const lists = (await requestsOf(session, 'backend')).filter(
      (r) => r.method === 'GET' && r.path === '/api/v1/skills' && !new URLSearchParams(r.query).has('metadata.market.exists'),
    );
    expect(lists.map((r) => new URLSearchParams(r.query).get('scope')).sort()).toEqual(['market', 'public', 'workspace']);
    expect(lists.every((r) => new URLSearchParams(r.query).get('page_size') === '200' && new URLSearchParams(r.query).get('page') === '1')).toBe(true);
    const titles = await page.locator('.skill-card h3').allTextContents();
    // Built-in first (by alias), then the workspace's own.
    expect(titles).toEqual(['Web Search', 'Code Review', 'release-notes', 'incident-summary']);
  });

  it('uploads a package with its name from the file and switches to the custom group', async () => {
    const page = await session.open();
    await page.getByRole('button', { name: 'Create Skill' }).first().click();
    await page.getByTestId('skill-package-input').setInputFiles({ name: 'Weekly-Report.TGZ', mimeType: 'application/gzip', buffer: pkg('weekly-report') });
    await page.getByText('Imported successfully').first().waitFor();
    const [upload] = await uploadsOf(session);
    expect(upload).toMatchObject({ fields: { name: 'Weekly-Report', scope: 'workspace' }, fileName: 'Weekly-Report.TGZ' });
    await page.getByTestId('installed-skills').getByText('weekly-report').waitFor();
    expect(await page.getByRole('tab', { name: 'Custom' }).getAttribute('aria-selected')).toBe('true');
  });

  it('a file that is no archive: the toast and the upload row error; nothing is created', async () => {
    const page = await session.open();
    await page.getByRole('button', { name: 'Create Skill' }).first().click();
    await page.getByTestId('skill-package-input').setInputFiles({ name: 'notes.zip', mimeType: 'application/zip', buffer: Buffer.from('not an archive') });
    await page.getByText('Failed to parse the package. Please check the file and try again').first().waitFor();
    await page.getByText('Request failed').first().waitFor();
    expect(await page.getByText('invalid package: not a skill archive').count()).toBeGreaterThan(0);
    const state = await session.control<{ skills: { name: string }[] }>('backend', 'GET', '/__test/skills/state');
    expect(state.skills.map((s) => s.name)).not.toContain('notes');
  });

  it('a package update naming another skill toasts the mismatch', async () => {
    const page = await openInstalled();
    await page.getByRole('button', { name: 'Actions for incident-summary' }).click();
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('menuitem', { name: 'Update skill' }).click();
    await (await chooser).setFiles({ name: 'other.tar.gz', mimeType: 'application/gzip', buffer: pkg('someone-else') });
    await page.getByText('The package name does not match the original skill').first().waitFor();
  });

  it('a user without the right sees no changes, yet downloads and previews', async () => {
    const page = await openInstalled({ role: 'member' });
    expect(await page.getByRole('button', { name: 'Create Skill' }).count()).toBe(0);
    await page.getByRole('button', { name: 'Actions for release-notes' }).click();
    const items = await page.getByRole('menuitem').allTextContents();
    expect(items).toEqual(['Download']);
    await page.keyboard.press('Escape');
    // A custom skill's card does not open; an imported one opens the preview.
    expect(await page.getByRole('button', { name: 'Open release-notes' }).count()).toBe(0);
    await page.getByRole('button', { name: 'Open incident-summary' }).click();
    await page.getByRole('tree', { name: 'Package files' }).waitFor();
  });

  it('downloads the archive under a safe name', async () => {
    const page = await openInstalled();
    await page.getByRole('button', { name: 'Actions for incident-summary' }).click();
    const download = page.waitForEvent('download');
    await page.getByRole('menuitem', { name: 'Download' }).click();
    expect((await download).suggestedFilename()).toBe('incident-summary.zip');
  });

  it('creates a blank skill: the name keeps only allowed characters, the YAML header is one line each', async () => {
    const page = await session.open();
    await page.getByRole('button', { name: 'Create Skill' }).first().click();
    await page.getByRole('button', { name: /Create Blank/ }).click();
    await page.getByLabel('Skill Name').pressSequentially('my skill!');
    expect(await page.getByLabel('Skill Name').inputValue()).toBe('myskill');
    await page.getByLabel('Description').fill('first line\nsecond   line');
    expect(await page.getByTestId('skill-yaml-preview').innerText()).toBe('name: myskill\ndescription: first line second line');
    await page.getByLabel('Skill Documentation').fill('# Steps');
    await page.getByRole('dialog').getByRole('button', { name: 'Create Skill' }).click();
    await page.getByText('Created successfully').first().waitFor();
    await page.getByTestId('installed-skills').getByText('myskill').waitFor();
    const state = await session.control<{ skills: Array<Record<string, unknown>> }>('backend', 'GET', '/__test/skills/state');
    expect(state.skills.find((skill) => skill.name === 'myskill')).toMatchObject({
      description: 'first line\nsecond   line',
      file_content: '# Steps',
      icon_config: { type: 'preset', preset: { icon: 'code' } },
      metadata: { icon: 'code' },
      scope: 'workspace',
    });
  });

  it('a search matching two groups lists both, in group order, under "All"', async () => {
    const page = await openInstalled();
    await page.getByRole('searchbox').fill('re');
    await page.waitForFunction(() => document.querySelectorAll('.skill-card h3').length === 2);
    expect(await page.locator('.skill-card h3').allTextContents()).toEqual(['Code Review', 'release-notes']);
    await page.getByRole('searchbox').fill('no such skill');
    await page.getByText('No matching skills').waitFor();
  });
});
