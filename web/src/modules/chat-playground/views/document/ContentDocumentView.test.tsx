// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import type { ContentDocument, ContentNode, MentionEntity } from '../../../../chat';
import { i18n } from '../../../../i18n';
import { ThemeProvider } from '../../../../theme';
import type { MentionParticipant } from '../../model/inline-mentions';
import { REPORT_FALLBACK_EVENT } from '../../model/report/report-limits';
import { ContentDocumentView } from './ContentDocumentView';

beforeAll(async () => {
  await i18n.changeLanguage('en-US');
});
afterEach(cleanup);

const doc = (...nodes: ContentNode[]): ContentDocument => ({ type: 'doc', nodes });

function show(document: ContentDocument, options: { entities?: MentionEntity[]; participants?: MentionParticipant[]; streaming?: boolean } = {}) {
  return render(
    <ThemeProvider>
      <ContentDocumentView document={document} mentionEntities={options.entities} participants={options.participants} isStreaming={options.streaming} />
    </ThemeProvider>,
  );
}

const ALICE: MentionParticipant = { id: 'user:alice', type: 'member', name: 'Alice', mentionKey: 'alice', title: 'Alice (Ops)' };
const SEARCH: MentionParticipant = { id: 'skill:search', type: 'skill', name: 'Web search', alias: 'search', mentionKey: 'search', title: 'Search skill' };

describe('ContentDocumentView node renderers', () => {
  it.each<[string, ContentNode, string, string]>([
    ['paragraph', { type: 'paragraph', text: 'Hello there' }, 'p.collaboration-chat-panel__rich-paragraph', 'Hello there'],
    ['quote', { type: 'quote', text: 'Quoted' }, 'blockquote.collaboration-chat-panel__rich-quote', 'Quoted'],
    ['markdown', { type: 'markdown', text: '**bold** text' }, '.collaboration-chat-panel__rich-markdown p', 'bold text'],
    ['code', { type: 'code', code: 'const a = 1;', language: 'ts' }, '.collaboration-chat-panel__rich-code .collaboration-chat-panel__code-language', 'typescript'],
    ['list', { type: 'list', items: ['one', 'two'] }, 'ul.collaboration-chat-panel__rich-list', 'onetwo'],
    ['meta', { type: 'meta', entries: [{ label: 'Host', value: 'db-1' }] }, 'dl.collaboration-chat-panel__rich-meta', 'Hostdb-1'],
    ['steps', { type: 'steps', heading: 'Plan', steps: [{ title: 'Look', status: 'completed', kind: 'tool' }] }, '.collaboration-chat-panel__step--completed', 'CompletedToolLook'],
    ['thinking', { type: 'thinking', text: 'hmm' }, '.collaboration-chat-panel__thinking', 'Deep thinking'],
    ['report beside text', { type: 'openui_report', markdown: '# Fallback', report: { schema_version: 'vorn-ui-report@1', format: 'openui-lang', library_id: 'vorn-report', library_version: '1', source: 'root = Card([])' } }, '.collaboration-chat-panel__rich-markdown h1', 'Fallback'],
  ])('%s', (_name, node, selector, text) => {
    const nodes: ContentNode[] = node.type === 'openui_report' ? [{ type: 'paragraph', text: 'intro' }, node] : [node];
    const { container } = show(doc(...nodes));
    expect(container.querySelector(selector)?.textContent).toBe(text);
  });

  it('skips node types it does not know', () => {
    const { container } = show(doc({ type: 'hologram' } as unknown as ContentNode, { type: 'paragraph', text: 'kept' }));
    expect(container.textContent).toBe('kept');
  });

  it('keeps a collapsed thinking block collapsed when the list re-renders', () => {
    const document = doc({ type: 'thinking', text: 'deep thoughts' });
    const { container, rerender } = show(document);
    const toggle = container.querySelector('button')!;
    fireEvent.click(toggle);
    expect(container.textContent).toContain('deep thoughts');
    fireEvent.click(toggle);
    rerender(
      <ThemeProvider>
        <ContentDocumentView document={{ ...document }} />
      </ThemeProvider>,
    );
    expect(container.textContent).not.toContain('deep thoughts');
  });
});

describe('mentions and entity offsets', () => {
  it('marks participant mentions but not an address that contains the name', () => {
    const { container } = show(doc({ type: 'paragraph', text: 'ask @alice, not bob@alice.com; try /search' }), { participants: [ALICE, SEARCH] });
    const marks = [...container.querySelectorAll('.collaboration-chat-panel__inline-mention')].map((mark) => [mark.textContent, mark.getAttribute('title'), mark.className.includes('--skill')]);
    expect(marks).toEqual([
      ['@alice', 'Alice (Ops)', false],
      ['/search', 'Search skill', true],
    ]);
  });

  it('places data references by UTF-16 offsets across nodes with emoji and CJK', () => {
    const first = '数据 🚀 ok';
    const second = '看 🔥主机 db-1 状态';
    const start = first.length + second.indexOf('db-1');
    const entities: MentionEntity[] = [
      { entityType: 'reference', targetId: 'h1', targetKind: 'host', startUtf16: start, endUtf16: start + 4 },
      { entityType: 'reference', targetId: 'bad', targetKind: 'host', startUtf16: first.length + 2, endUtf16: first.length + 3 },
      { entityType: 'reference', targetId: 'reversed', targetKind: 'host', startUtf16: 9, endUtf16: 3 },
      { entityType: 'reference', targetId: 'far', targetKind: 'host', startUtf16: 500, endUtf16: 504 },
    ];
    const { container } = show(doc({ type: 'paragraph', text: first }, { type: 'paragraph', text: second }), { entities });
    const marks = [...container.querySelectorAll('.collaboration-chat-panel__inline-mention--data')].map((mark) => mark.textContent);
    expect(marks).toEqual(['db-1']);
    expect(container.textContent).toBe(first + second);
  });

  it('turns mentions inside Markdown into typed elements, never into raw markup', () => {
    const { container } = show(doc({ type: 'markdown', text: 'Thanks @alice — see [@alice](https://example.com)' }), { participants: [ALICE] });
    expect(container.querySelectorAll('.collaboration-chat-panel__inline-mention')).toHaveLength(1);
    expect(container.querySelector('chat-mention')).toBeNull();
    expect(container.querySelector('a')?.textContent).toBe('@alice');
  });
});

describe('safe Markdown', () => {
  it.each([
    ['raw script', '<script>window.__x = 1</script>', 'script'],
    ['event handler', '<img src=x onerror="window.__x=1">', 'img'],
    ['iframe', '<iframe src="https://evil.example"></iframe>', 'iframe'],
    ['style', '<style>body{display:none}</style>', 'style'],
    ['svg', '<svg onload="window.__x=1"><circle/></svg>', 'svg'],
  ])('shows %s as literal text', (_name, markdown, tag) => {
    const { container } = show(doc({ type: 'markdown', text: markdown }));
    expect(container.querySelector(`.collaboration-chat-panel__rich-markdown ${tag}`)).toBeNull();
    expect(container.textContent).toContain(markdown.slice(0, 8));
  });

  it.each([
    ['[x](javascript:alert(1))', undefined],
    ['[x](JaVaScRiPt:alert(1))', undefined],
    ['[x](&#106;avascript:alert(1))', undefined],
    ['[x](vbscript:msgbox(1))', undefined],
    ['[x](data:text/html;base64,PHNjcmlwdD4=)', undefined],
    ['[x](/relative/path)', undefined],
    ['[x](https://example.com/a)', 'https://example.com/a'],
    ['[x](mailto:ops@example.com)', 'mailto:ops@example.com'],
  ])('link %s', (markdown, href) => {
    const { container } = show(doc({ type: 'markdown', text: markdown }));
    const anchor = container.querySelector('a');
    expect(anchor?.getAttribute('href') ?? undefined).toBe(href);
    expect(container.textContent).toContain('x');
    if (href?.startsWith('https')) expect(anchor?.getAttribute('rel')).toBe('noopener noreferrer');
  });

  it.each([
    ['![chart](https://example.com/c.png)', 'https://example.com/c.png'],
    ['![chart](data:image/png;base64,iVBORw0KGgo=)', 'data:image/png;base64,iVBORw0KGgo='],
    ['![chart](http://example.com/c.png)', undefined],
    ['![chart](javascript:alert(1))', undefined],
  ])('image %s', (markdown, src) => {
    const { container } = show(doc({ type: 'markdown', text: markdown }));
    expect(container.querySelector('img')?.getAttribute('src') ?? undefined).toBe(src);
    if (!src) expect(container.textContent).toContain('chart');
  });

  it('marks download links with a file badge', () => {
    const { container } = show(doc({ type: 'markdown', text: '[report.pdf](https://example.com/files/report.pdf)' }));
    expect(container.querySelector('.collaboration-chat-panel__rich-download-link .ui-file-type-badge')?.textContent).toBe('PDF');
  });

  it('reflows a one-line Java class inside a fence', () => {
    const { container } = show(doc({ type: 'markdown', text: '```java\nclass A { void run() { go(); } }\n```' }));
    const lines = [...container.querySelectorAll('.collaboration-chat-panel__code-line')].map((line) => line.textContent?.replace(/\n$/, ''));
    expect(lines).toEqual(['class A {', '    void run() {', '        go();', '    }', '}']);
  });

  it('draws a wide table', () => {
    const wide = `|${Array.from({ length: 300 }, (_, i) => `c${i}`).join('|')}|\n|${'-|'.repeat(300)}\n|${'1|'.repeat(300)}`;
    const { container } = show(doc({ type: 'markdown', text: wide }));
    expect(container.querySelectorAll('th').length).toBe(300);
  });

  it('survives deep nesting, a long line and a wide table', () => {
    const deep = `${'>'.repeat(10_000)} deep\n\n${'- '.repeat(10_000)}item`;
    const wide = `|${Array.from({ length: 10_000 }, (_, i) => `c${i}`).join('|')}|\n|${'-|'.repeat(10_000)}`;
    const { container } = show(doc({ type: 'markdown', text: deep }, { type: 'markdown', text: 'x'.repeat(200_000) }, { type: 'markdown', text: wide }, { type: 'markdown', text: '```ts\nunclosed {' }));
    expect(container.textContent).toContain('deep');
    expect(container.querySelectorAll('blockquote').length).toBe(32);
    expect(container.textContent).toContain('item');
    expect(container.textContent).toContain('c9999');
  });
});

describe('streaming', () => {
  it('keeps the elements of closed blocks while the open block grows, and hides a cut link', () => {
    const head = '# Title\n\nFirst paragraph.\n\n';
    const { container, rerender } = show(doc({ type: 'markdown', text: `${head}See [docs](https://exa` }), { streaming: true });
    const heading = container.querySelector('h1');
    expect(container.querySelector('a')).toBeNull();
    rerender(
      <ThemeProvider>
        <ContentDocumentView document={doc({ type: 'markdown', text: `${head}See [docs](https://example.com) and more` })} isStreaming />
      </ThemeProvider>,
    );
    expect(container.querySelector('h1')).toBe(heading);
    expect(container.querySelector('a')?.getAttribute('href')).toBe('https://example.com/');
  });

  it('marks an open fence incomplete and leaves it unhighlighted', () => {
    const { container } = show(doc({ type: 'markdown', text: 'Run:\n\n```ts\nconst a = "x";' }), { streaming: true });
    expect(container.querySelector('[data-streamdown-incomplete="true"]')).not.toBeNull();
    expect(container.querySelector('.collaboration-chat-panel__code .token')).toBeNull();
  });
});

describe('reasoning density', () => {
  it('shows the last three of five execution entries behind a history toggle', () => {
    const nodes: ContentNode[] = [];
    for (let i = 0; i < 5; i += 1) {
      nodes.push({ type: 'paragraph', text: `step ${i}` }, { type: 'tool_call', toolCallId: `call-${i}`, title: `Tool ${i}`, status: 'completed', approval: { state: 'approved' } });
    }
    const { container, getByRole } = render(
      <ThemeProvider>
        <ContentDocumentView document={doc(...nodes)} density="reasoning" />
      </ThemeProvider>,
    );
    const entries = () => container.querySelectorAll('.collaboration-chat-panel__reasoning-executions-entry');
    expect(entries()).toHaveLength(3);
    const toggle = getByRole('button', { name: 'View 2 historical execution records' });
    fireEvent.click(toggle);
    expect(entries()).toHaveLength(5);
    expect(toggle.textContent).toBe('Collapse history');
  });
});

describe('reports', () => {
  it('announces a refused envelope once', async () => {
    const listener = vi.fn();
    window.addEventListener(REPORT_FALLBACK_EVENT, listener);
    const document: ContentDocument = { ...doc({ type: 'markdown', text: 'text' }), reportEnvelopeRejected: true };
    const { rerender } = show(document);
    rerender(
      <ThemeProvider>
        <ContentDocumentView document={document} />
      </ThemeProvider>,
    );
    await act(async () => {});
    window.removeEventListener(REPORT_FALLBACK_EVENT, listener);
    expect(listener).toHaveBeenCalledTimes(1);
    expect((listener.mock.calls[0]![0] as CustomEvent).detail).toEqual({ reason: 'envelope' });
  });
});
