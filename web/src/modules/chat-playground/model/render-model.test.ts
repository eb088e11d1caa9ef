import { describe, expect, it } from 'vitest';

import type { ContentNode, ToolCallNode } from '../../../chat';
import { boundMarkdownNesting } from './bound-nesting';
import { codeFileName, normalizeCodeLanguage, streamingShellTail } from './code-language';
import { isDownloadLink } from './download-link';
import { entitiesPerNode } from './entity-offsets';
import { buildMentionDictionary, inlineSegments } from './inline-mentions';
import { reflowJavaFences, reflowJavaLine } from './java-reflow';
import { layoutReasoning } from './reasoning-groups';
import { safeImageSrc, safeLinkHref } from './safe-url';
import { forgetThinkingStates, rememberedThinkingExpanded, rememberThinkingExpanded } from './thinking-state';

describe('code languages', () => {
  it.each([
    ['JS', 'javascript'], ['mjs', 'javascript'], ['console', 'bash'], ['sh title="x"', 'bash'], ['html', 'markup'], ['jsonc', 'json'],
    ['py', 'python'], ['pwsh', 'powershell'], ['ts', 'typescript'], ['yml', 'yaml'], ['', 'text'], [undefined, 'text'], ['rust', 'rust'],
  ])('%s → %s', (info, language) => {
    expect(normalizeCodeLanguage(info)).toBe(language);
  });

  it('names downloads by extension and keeps only the tail of long shell output', () => {
    expect([codeFileName('python'), codeFileName('brainfuck')]).toEqual(['file.py', 'file.txt']);
    const tail = streamingShellTail(`${'a'.repeat(5_000)}\n   last`);
    expect(tail.length).toBeLessThanOrEqual(3_200);
    expect(tail.endsWith('last')).toBe(true);
  });
});

describe('java reflow', () => {
  it('breaks a one-line class at braces and statements, leaving strings alone', () => {
    expect(reflowJavaLine('class A { void f() { print("a;{b}"); x = 1; } }')).toBe(
      ['class A {', '    void f() {', '        print("a;{b}");', '        x = 1;', '    }', '}'].join('\n'),
    );
  });

  it.each([
    ['two lines stay', 'class A {\n}'],
    ['no brace or semicolon stays', 'int x'],
    ['a for header keeps its semicolons', 'for (int i = 0; i < 3; i++)'],
  ])('%s', (_name, code) => {
    expect(reflowJavaLine(code)).toBe(code);
  });

  it('reflows only java fences, the unclosed last one included', () => {
    const text = '```js\na(); b();\n```\n```java\nclass A { int x; }';
    expect(reflowJavaFences(text)).toBe('```js\na(); b();\n```\n```java\nclass A {\n    int x;\n}');
  });
});

describe('safe urls', () => {
  it.each([
    ['https://example.com/a?b=1', 'https://example.com/a?b=1'],
    ['HTTP://EXAMPLE.COM', 'http://example.com/'],
    ['mailto:a@example.com', 'mailto:a@example.com'],
    [' java\tscript:alert(1)', undefined],
    ['&#x6A;avascript:alert(1)', undefined],
    ['&amp;#106;avascript:alert(1)', undefined],
    ['vbscript:x', undefined],
    ['data:text/html,<script>', undefined],
    ['file:///etc/passwd', undefined],
    ['https://user:pw@example.com', undefined],
    ['/local', undefined],
  ])('link %s', (value, expected) => {
    expect(safeLinkHref(value)).toBe(expected);
  });

  it.each([
    ['https://example.com/a.png', true],
    ['data:image/png;base64,AAAA', true],
    ['blob:https://example.com/uuid', true],
    ['http://example.com/a.png', false],
    ['data:text/html;base64,AAAA', false],
    ['javascript:alert(1)', false],
  ])('image %s', (value, allowed) => {
    expect(safeImageSrc(value) !== undefined).toBe(allowed);
  });

  it.each([
    ['https://x.example/download/7', 'link', true],
    ['https://x.example/a/report.PDF?x=1', 'report', true],
    ['https://x.example/files', 'here', true],
    ['https://x.example/profile', '下载报告', true],
    ['https://x.example/profile', 'Downloads are closed', false],
    ['https://x.example/filesystem', 'about', false],
  ])('download link %s %s', (href, text, expected) => {
    expect(isDownloadLink(href, text)).toBe(expected);
  });
});

describe('inline mentions', () => {
  const dictionary = buildMentionDictionary([
    { id: 'user:al', type: 'member', name: 'Al', mentionKey: 'al', title: 'Al' },
    { id: 'user:alice', type: 'member', name: 'Alice Wu', alias: 'alice', mentionKey: 'alice', title: 'Alice' },
  ]);
  const kinds = (text: string) => inlineSegments(text, dictionary).filter((s) => s.kind !== 'text').map((s) => s.text);

  it.each([
    ['@alice, hi', ['@alice']],
    ['hi @Alice Wu.', ['@Alice Wu']],
    ['mail bob@alice now', []],
    ['@alicex', []],
    ['@al and @alice', ['@al', '@alice']],
    ['end @al', ['@al']],
    ['(@al)', ['@al']],
  ])('%s', (text, expected) => {
    expect(kinds(text)).toEqual(expected);
  });

  it.each([
    ['an earlier reference beats a mention', 0, 5, [['data', 'see @']]],
    ['a longer mention beats a reference at the same start', 4, 6, [['mention', '@alice']]],
    ['a longer reference beats a mention at the same start', 4, 13, [['data', '@alice db']]],
  ])('%s', (_name, start, end, expected) => {
    const segments = inlineSegments('see @alice db', dictionary, [{ entityType: 'reference', targetId: 'x', targetKind: 'host', startUtf16: start, endUtf16: end }]);
    expect(segments.filter((s) => s.kind !== 'text').map((s) => [s.kind, s.text])).toEqual(expected);
  });

  it('ignores references that split a surrogate pair', () => {
    const text = 'a😀b';
    const segments = inlineSegments(text, [], [{ entityType: 'reference', targetId: 'x', targetKind: 'host', startUtf16: 2, endUtf16: 4 }]);
    expect(segments).toEqual([{ kind: 'text', text }]);
  });

  it('shifts entities to the node that holds them wholly', () => {
    const nodes: ContentNode[] = [{ type: 'paragraph', text: 'ab' }, { type: 'list', items: ['cd', 'ef'] }];
    const per = entitiesPerNode(nodes, [
      { entityType: 'reference', targetId: 'x', targetKind: 'host', startUtf16: 5, endUtf16: 7 },
      { entityType: 'reference', targetId: 'y', targetKind: 'host', startUtf16: 1, endUtf16: 3 },
    ]);
    expect(per.map((list) => list.map((e) => [e.targetId, e.startUtf16, e.endUtf16]))).toEqual([[], [['x', 3, 5]]]);
  });
});

const call = (id: string, extra: Partial<ToolCallNode> = {}): ToolCallNode => ({ type: 'tool_call', toolCallId: id, title: id, status: 'completed', ...extra });

describe('reasoning layout', () => {
  it('collects five entries first, each with the text before it', () => {
    const nodes: ContentNode[] = [];
    for (let i = 0; i < 5; i += 1) nodes.push({ type: 'paragraph', text: `p${i}` }, call(`t${i}`, { approval: { state: 'approved' } }));
    nodes.push({ type: 'markdown', text: 'final' });
    const layout = layoutReasoning(nodes, { streaming: false, animate: false, preserveOrder: false });
    expect(layout.executions).toHaveLength(5);
    expect(layout.executions[0]!.texts.map((t) => t.kind === 'node' && t.node.type === 'paragraph' && t.node.text)).toEqual(['p0']);
    expect(layout.items.map((item) => item.kind)).toEqual(['text-group']);
  });

  it('groups plain command calls and sorts a batch by index with approvals alone', () => {
    const batch = { toolCallBatchId: 'b', toolCallBatchCount: 3 };
    const nodes: ContentNode[] = [
      call('c1', { command: 'ls' }),
      call('c2', { command: 'pwd' }),
      call('b2', { ...batch, toolCallBatchIndex: 2 }),
      call('b0', { ...batch, toolCallBatchIndex: 0, approval: { state: 'pending' } }),
      call('b1', { ...batch, toolCallBatchIndex: 1 }),
    ];
    const layout = layoutReasoning(nodes, { streaming: false, animate: false, preserveOrder: true });
    const shapes = layout.items.map((item) => (item.kind === 'entry' ? item.execution : item)).map((item) => (item.kind === 'group' ? item.nodes.map((n) => n.toolCallId) : item.kind === 'tool' ? item.node.toolCallId : item.kind));
    expect(shapes).toEqual([['c1', 'c2'], 'b0', ['b1', 'b2']]);
  });

  it('sweeps only the last running call that waits for nobody, and numbers repeated keys', () => {
    const nodes: ContentNode[] = [call('same', { status: 'active' }), call('same', { status: 'active' })];
    const layout = layoutReasoning(nodes, { streaming: true, animate: true, preserveOrder: true });
    const tools = layout.items.map((item) => (item.kind === 'entry' ? item.execution : item));
    expect(tools.map((item) => item.kind === 'tool' && item.sweeping)).toEqual([false, true]);
    expect(layout.items.map((item) => item.key)).toEqual(['chat-reasoning-tool-call-entry-chat-tool-call-same', 'chat-reasoning-tool-call-entry-chat-tool-call-same-2']);
  });
});

describe('thinking state', () => {
  it('forgets the oldest of 257 remembered blocks', () => {
    forgetThinkingStates();
    for (let i = 0; i < 257; i += 1) rememberThinkingExpanded(`b${i}:complete`, true);
    expect(rememberedThinkingExpanded('b0:complete')).toBeUndefined();
    expect(rememberedThinkingExpanded('b256:complete')).toBe(true);
  });
});

describe('nesting bound', () => {
  it('flattens quotes and lists past the limit and keeps ordinary text', () => {
    expect(boundMarkdownNesting('> > quoted\n- item')).toBe('> > quoted\n- item');
    const bounded = boundMarkdownNesting(`${'> '.repeat(100)}deep`);
    expect(bounded).toBe(`${'> '.repeat(32)}deep`);
  });
});
