// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { applyLocale } from '../../../../i18n';
import { ThemeProvider } from '../../../../theme';
import type { KnowledgeChart } from '../model/knowledgeChart';
import { KnowledgeNoteReader } from './KnowledgeNoteReader';

const queryKnowledgeChart = vi.fn<(chart: KnowledgeChart, options: { workspace: string; signal?: AbortSignal }) => Promise<unknown>>();
vi.mock('../api', () => ({ queryKnowledgeChart: (...args: Parameters<typeof queryKnowledgeChart>) => queryKnowledgeChart(...args) }));

beforeAll(async () => {
  await applyLocale('en-US');
});
afterEach(() => {
  cleanup();
  queryKnowledgeChart.mockReset();
  delete (window as { pwned?: unknown }).pwned;
});

function renderNote(content: string, title = '') {
  return render(
    <ThemeProvider>
      <KnowledgeNoteReader content={content} workspace="ws-1" noteUUID="note-1" title={title} migrated={false} />
    </ThemeProvider>,
  );
}

const XSS = [
  '<script>window.pwned=1</script>',
  '<img src=x onerror="window.pwned=2">',
  '<svg onload="window.pwned=3"></svg> <math><mi xlink:href="javascript:window.pwned=4">x</mi></math>',
  '<iframe srcdoc="<script>parent.pwned=5</script>"></iframe>',
  '[plain](javascript:window.pwned=6) [entity](&#106;avascript:window.pwned=7) [ref][r] [data](data:text/html,<script>x</script>)',
  '![img](javascript:alert(1)) ![svg](data:image/svg+xml;base64,PHN2Zz4=)',
  '| a | <b onmouseover="window.pwned=8">b</b> |\n|---|---|\n| 1 | 2 |',
  '[r]: javascript:window.pwned=9',
].join('\n\n');

describe('KnowledgeNoteReader', () => {
  it('shows raw HTML as text and never renders unsafe links, images or script', () => {
    const { container } = renderNote(XSS);
    expect(container.querySelector('script, iframe, svg, math, [onerror], [onload], [onmouseover]')).toBeNull();
    for (const anchor of container.querySelectorAll('a')) expect(anchor.getAttribute('href') ?? '').toMatch(/^https?:|^mailto:/);
    expect(container.querySelectorAll('img')).toHaveLength(0);
    expect(container.textContent).toContain('<script>window.pwned=1</script>');
    expect((window as { pwned?: unknown }).pwned).toBeUndefined();
  });

  it('opens safe links in a new tab and resolves nothing relative without a documentation domain', () => {
    const { container } = renderNote('[docs](https://docs.example/a) [mail](mailto:a@b.example) [rel](guide.html)');
    const anchors = [...container.querySelectorAll('a')];
    expect(anchors.map((anchor) => anchor.getAttribute('href'))).toEqual(['https://docs.example/a', 'mailto:a@b.example']);
    expect(anchors[0]?.getAttribute('rel')).toBe('nofollow noopener noreferrer');
    expect(anchors[0]?.getAttribute('target')).toBe('_blank');
    expect(container.textContent).toContain('rel');
  });

  it('drops the title heading and draws runbook, unsupported and error cards in place', () => {
    const note = [
      '# Disk',
      'intro',
      '```runbook\nversion: 1\nname: disk\ninputs: { host: { description: Host } }\nsteps:\n  - { id: a, type: task, prompt: Check }\n  - id: b\n    type: parallel\n    branches:\n      - { id: x, steps: [{ id: c, type: task, prompt: Left }] }\n      - { id: y, steps: [{ id: d, type: task, prompt: Right }] }\n```',
      '```chart_json\n{"type":"topology","name":"Map"}\n```',
      '```chart\nversion: chart/v2\n```',
      'outro',
    ].join('\n\n');
    renderNote(note, 'Disk');
    expect(screen.queryByRole('heading', { name: 'Disk' })).toBeNull();
    expect(screen.getByText('V1')).toBeTruthy();
    expect(screen.getByText('4 steps')).toBeTruthy();
    expect(screen.getByText('1 input')).toBeTruthy();
    expect(screen.getByText('Parallel branches')).toBeTruthy();
    expect(screen.getByText('Run 2 branches in parallel')).toBeTruthy();
    expect(screen.getByText('Branch x')).toBeTruthy();
    expect(screen.getByText('This reader does not support topology.')).toBeTruthy();
    expect(screen.getByText('Invalid chart')).toBeTruthy();
    expect(screen.getByText('outro')).toBeTruthy();
  });

  it('queries a chart, shows a failure with Retry, and draws a table on success', async () => {
    queryKnowledgeChart.mockRejectedValueOnce(new Error('Incomplete chart query response'));
    queryKnowledgeChart.mockResolvedValueOnce([
      { queryName: 'A', name: 's', tags: { host: 'h1' }, columns: ['time', 'load'], values: [[1, 0.5]] },
    ]);
    renderNote('```chart\nversion: chart/v1\ntype: table\nname: Load\nqueries: [{ code: A, qtype: vql, q: "M::load" }]\n```');
    expect(await screen.findByText('Chart query failed')).toBeTruthy();
    expect(screen.getByText('Incomplete chart query response')).toBeTruthy();
    expect(queryKnowledgeChart.mock.calls[0]?.[1].workspace).toBe('ws-1');
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    });
    expect(await screen.findByText('h1')).toBeTruthy();
    expect(queryKnowledgeChart).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['a list 10,000 deep', `${'- '.repeat(10_000)}x`],
    ['a quote 10,000 deep', `${'>'.repeat(10_000)} x`],
  ])('draws %s without taking the note down', (_, content) => {
    const { container } = renderNote(`before\n\n${content}\n\nafter`);
    expect(container.textContent).toContain('after');
  });

  it('aborts a running query when the note goes away', () => {
    let signal: AbortSignal | undefined;
    queryKnowledgeChart.mockImplementation((_chart, options) => {
      signal = options.signal;
      return new Promise(() => {});
    });
    const { unmount } = renderNote('```chart\nversion: chart/v1\ntype: table\nname: L\nqueries: [{ code: A, qtype: vql, q: x }]\n```');
    expect(signal?.aborted).toBe(false);
    unmount();
    expect(signal?.aborted).toBe(true);
  });
});
