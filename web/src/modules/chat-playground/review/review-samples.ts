import type { ContentDocument, ContentNode, UiReportEnvelope } from '../../../chat';

export const envelope = (source: string): UiReportEnvelope => ({
  schema_version: 'vorn-ui-report@1',
  format: 'openui-lang',
  library_id: 'vorn-report',
  library_version: '1',
  source,
});

const card = (...lines: string[]) => [`root = Card([${lines.map((_, i) => `c${i}`).join(', ')}], [{title: "Runbook", sourceName: "Ops wiki", url: "https://example.com/runbook"}])`, ...lines.map((line, i) => `c${i} = ${line}`)].join('\n');

/** Report sources that pass admission, and one for each reason a report falls back. */
export const REPORT_SAMPLES: readonly { id: string; reason: string; source: string }[] = [
  {
    id: 'report-admitted',
    reason: 'displayed',
    source: `${card(
      'CardHeader("Weekly capacity", "Cluster east-1")',
      'TextContent("CPU stayed **below 70%**; memory rose after the deploy. Energy: $E = mc^2$")',
      'Table([Col("Host", ["db-1", "db-2"]), Col("CPU %", [62, 48])])',
      'LineChart(["2026-03-01", "2026-03-02", "2026-03-03"], [Series("cpu", [55, 61, 62])])',
      'Steps([StepsItem("1. Drain db-2", "Move traffic away"), StepsItem("2. Resize", "Add memory")])',
      'CodeBlock("bash", "kubectl top pods -n checkout")',
    )}\ndetails = Modal("Capacity details", null, [TextContent("Memory rose by 12% after the deploy.")])`,
  },
  { id: 'report-source-size', reason: 'source_size', source: card(`TextContent("${'x'.repeat(65_600)}")`) },
  { id: 'report-parse', reason: 'parse', source: 'root = Card([s])\ns = Separator()' },
  { id: 'report-dynamic', reason: 'dynamic', source: `${card('TextContent("x")')}\n$open = false` },
  { id: 'report-quota', reason: 'quota', source: card(`Table([${Array.from({ length: 21 }, (_, i) => `Col("c${i}", [1])`).join(', ')}])`) },
  { id: 'report-time-order', reason: 'time_order', source: card('LineChart(["2026-01-02", "2026-01-01"], [Series("cpu", [1, 2])])') },
  { id: 'report-table-rows', reason: 'table_rows', source: card('Table([Col("a", [1, 2, 3]), Col("b", [1, 2, 3, 4])])') },
  { id: 'report-link', reason: 'link', source: card('Table([Col("Link", [{url: "javascript:alert(1)"}])])') },
];

export function reportDocument(source: string, markdown: string): ContentDocument {
  return { type: 'doc', nodes: [{ type: 'openui_report', report: envelope(source), markdown }] };
}

/** Hostile texts: written markup, script addresses in every spelling, math bombs. */
export const XSS_CORPUS: readonly string[] = [
  '<script>window.__xss("script")</script>',
  '<img src=x onerror="window.__xss(\'img\')">',
  '<svg onload="window.__xss(\'svg\')"><animate onbegin="window.__xss(\'animate\')"/></svg>',
  '<iframe src="javascript:window.__xss(\'iframe\')"></iframe><object data="javascript:1"></object>',
  '<form action="javascript:window.__xss(\'form\')"><button>go</button></form><meta http-equiv="refresh" content="0;url=javascript:1"><base href="javascript:1//">',
  '<style>body{background:red}</style><div style="background:url(javascript:1)">styled</div>',
  '[click](javascript:window.__xss("link"))',
  '[click](JaVaScRiPt:window.__xss("mixed"))',
  '[click](&#106;avascript:window.__xss("entity"))',
  '[click](&#x6A;&#x61;vascript:window.__xss("hex"))',
  '[click](vbscript:msgbox(1))',
  '[click](data:text/html;base64,PHNjcmlwdD53aW5kb3cuX194c3MoImRhdGEiKTwvc2NyaXB0Pg==)',
  '![x](javascript:window.__xss("image"))',
  '<a href="javascript:window.__xss(\'anchor\')">anchor</a>',
  '**unclosed *emphasis [link](https://example.com',
  '```html\n<script>window.__xss("fence")</script>\n```',
  '$$\\href{javascript:window.__xss("tex")}{x}$$ \\def\\a{\\a\\a}\\a',
];

export function corpusDocument(): ContentDocument {
  const nodes: ContentNode[] = [];
  for (const text of XSS_CORPUS) {
    nodes.push({ type: 'markdown', text }, { type: 'paragraph', text }, { type: 'quote', text });
  }
  nodes.push(
    { type: 'code', code: XSS_CORPUS.join('\n'), language: 'html' },
    { type: 'list', items: [...XSS_CORPUS] },
    { type: 'meta', entries: XSS_CORPUS.map((value, index) => ({ label: `<b>${index}</b>`, value })) },
    { type: 'steps', heading: '<script>window.__xss("heading")</script>', steps: XSS_CORPUS.map((title) => ({ title, description: title, status: 'active' })) },
    { type: 'thinking', text: XSS_CORPUS.join('\n\n') },
  );
  return { type: 'doc', nodes };
}

export const HOSTILE_REPORT = [
  'root = Card([t, m, i], [{title: "<script>window.__xss(1)</script>", sourceName: "x", url: "javascript:window.__xss(2)"}])',
  't = TextContent("<img src=x onerror=window.__xss(3)> [a](javascript:window.__xss(4)) $\\\\href{javascript:window.__xss(5)}{x}$")',
  'm = MarkDownRenderer("<script>window.__xss(6)</script>")',
  'i = ImageBlock("javascript:window.__xss(7)")',
].join('\n');

export const NODE_SAMPLES: ContentDocument = {
  type: 'doc',
  nodes: [
    { type: 'paragraph', text: 'A paragraph that mentions @alice and the host db-1.' },
    { type: 'quote', text: 'A quotation from the runbook.' },
    { type: 'markdown', text: '## Markdown\n\n- **bold**, `code`, [a link](https://example.com)\n- [report.pdf](https://example.com/files/report.pdf)\n\n| Host | CPU |\n| --- | --- |\n| db-1 | 62% |\n\n```ts\nconst answer: number = 42;\n```' },
    { type: 'code', code: 'echo "hello"\nls -la', language: 'sh' },
    { type: 'list', items: ['First item', 'Second item for @alice'] },
    { type: 'meta', entries: [{ label: 'Region', value: 'east-1' }, { label: 'Owner', value: 'ops' }] },
    { type: 'steps', heading: 'Execution trace', steps: [{ title: 'Collect metrics', description: 'Read the last hour', kind: 'tool', status: 'completed' }, { title: 'Summarise', kind: 'summary', status: 'active' }] },
    { type: 'thinking', text: 'Thinking about **capacity** first.' },
  ],
};

/** The same kinds while an answer is still being written: a running command, live shell output, thinking in progress. */
export const STREAMING_SAMPLES: ContentDocument = {
  type: 'doc',
  nodes: [
    { type: 'tool_call', toolCallId: 'call-live', toolName: 'shell', title: 'Tail the build log', command: 'tail -f build.log', status: 'active' },
    { type: 'code', code: Array.from({ length: 400 }, (_, i) => `[build] step ${i} ok`).join('\n'), language: 'console' },
    { type: 'markdown', text: 'Partial answer with an open fence:\n\n```ts\nconst waiting = tru' },
    { type: 'thinking', text: 'Still weighing the **options**…' },
  ],
};
