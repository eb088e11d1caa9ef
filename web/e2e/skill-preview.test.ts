// The skill preview in Chromium: the tree from the keyboard, Markdown that stays inert, and
// tree entries that climb out of the package, shown disabled and never requested.
import { describe, expect, it } from 'vitest';

import { requestsOf, setUpSkillsSession } from './skills/session';

const session = setUpSkillsSession();

const HOSTILE_DOC = [
  '---',
  'name: hostile',
  'description: A package that tries its luck',
  'metadata:',
  '  - id: 1',
  '    emoji: "x"',
  '  - kind: tool',
  '---',
  '# Hostile',
  '',
  '<script>window.__ran = true</script>',
  '',
  '[bad link](javascript:window.__ran=true) [good link](https://example.test/docs)',
  '',
  '![tracker](http://example.test/pixel.png)',
  '',
  '```yaml',
  'key: value',
  '```',
].join('\n');

async function seed(extraTree: unknown[] = []): Promise<string> {
  const skill = await session.control<{ uuid: string }>('backend', 'POST', '/__test/skills/seed', {
    id: 'hostile',
    files: { 'SKILL.md': HOSTILE_DOC, 'scripts/run.sh': 'echo "<b>hi</b>"\n', 'config.yaml': 'a: 1\n' },
    extraTree,
  });
  return skill.uuid;
}

describe('skill preview', () => {
  it('shows raw HTML as text, keeps only safe links and images, and tables the front matter', async () => {
    const uuid = await seed();
    const page = await session.open({ preview: uuid });
    const content = page.getByTestId('skill-preview-content');
    await content.waitFor();
    expect(await content.innerText()).toContain('<script>window.__ran = true</script>');
    expect(await page.evaluate(() => (window as unknown as { __ran?: boolean }).__ran)).toBeUndefined();
    expect(await content.locator('script').count()).toBe(0);
    expect(await content.locator('a').evaluateAll((links) => links.map((a) => a.getAttribute('href')))).toEqual(['https://example.test/docs']);
    expect(await content.locator('img').count()).toBe(0);
    expect(await content.innerText()).toContain('tracker');
    // Front matter: name and description as rows, metadata as a grid with the union of keys.
    expect(await content.locator('.skill-metadata-grid th').allTextContents()).toEqual(['id', 'emoji', 'kind']);
    expect(await content.locator('.skill-preview-code-block .token').count()).toBeGreaterThan(0);
  });

  it('moves through the tree with the keyboard and opens files with Enter', async () => {
    const uuid = await seed();
    const page = await session.open({ preview: uuid });
    await page.getByTestId('skill-preview-content').waitFor();
    const tree = page.getByRole('tree', { name: 'Package files' });
    // Directories first: scripts, then config.yaml, SKILL.md.
    expect(await tree.getByRole('treeitem').allTextContents()).toEqual(['scripts', 'config.yaml', 'SKILL.md']);
    await tree.getByRole('treeitem', { name: 'SKILL.md' }).focus();
    await page.keyboard.press('Home');
    await page.keyboard.press('Enter');
    await tree.getByRole('treeitem', { name: 'run.sh' }).waitFor();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await page.locator('.skill-preview-path', { hasText: 'scripts/run.sh' }).waitFor();
    await page.getByTestId('skill-preview-content').waitFor();
    // The shell script is highlighted from escaped text: its "<b>" is text, not markup.
    expect(await page.getByTestId('skill-preview-content').locator('b').count()).toBe(0);
    expect(await page.getByTestId('skill-preview-content').innerText()).toContain('<b>hi</b>');
  });

  it('shows climbing and backslash entries disabled and never asks for them', async () => {
    const uuid = await seed([{ path: '../../etc/passwd', type: 'file' }, { path: 'a\\b.txt', type: 'file' }]);
    const page = await session.open({ preview: uuid });
    await page.getByTestId('skill-preview-content').waitFor();
    const disabled = page.locator('[role="treeitem"][aria-disabled="true"]');
    expect(await disabled.count()).toBeGreaterThanOrEqual(2);
    // Disabled rows take no pointer actions from the test driver; the events are sent as a
    // user's would arrive.
    await page.locator('[role="treeitem"][data-path="a\\\\b.txt"]').dispatchEvent('click');
    await page.locator('[role="treeitem"][data-path=".."]').dispatchEvent('click');
    await page.locator('[role="treeitem"][data-path=".."]').focus();
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowRight');
    const fileRequests = (await requestsOf(session, 'backend')).filter((r) => r.path.endsWith('/package/file') && r.method === 'GET');
    const paths = fileRequests.map((r) => new URLSearchParams(r.query).get('path'));
    expect(paths).toEqual(['SKILL.md']);
  });

  it('a tree that fails offers a retry that loads it', async () => {
    const uuid = await seed();
    await session.control('backend', 'POST', '/__test/skills/faults', { method: 'GET', path: '/package/tree$', status: 500, message: 'down' });
    const page = await session.open({ preview: uuid });
    await page.getByText('Failed to load the file tree. Please try again').first().waitFor();
    await page.getByRole('button', { name: 'Retry' }).click();
    await page.getByTestId('skill-preview-content').waitFor();
  });
});
