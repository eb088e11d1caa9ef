// Real-world shaped notes for the round-trip tests: every line-ending style, the Markdown people
// actually write, and every block kind.

const CHART = [
  '```chart',
  'version: chart/v1',
  'type: sequence',
  'name: CPU usage',
  'base: &q { code: A, qtype: vql }',
  'queries:',
  '  - { <<: *q, q: "M::cpu:(avg(usage))" }',
  '```',
].join('\n');

const RUNBOOK = [
  '~~~~runbook',
  'version: 1',
  'name: disk-full',
  'steps:',
  '  - { id: check, type: task, prompt: "Check disk usage on {{host}}" }',
  '~~~~',
].join('\n');

const TEXT_PANEL = `\`\`\`chart_json\n${JSON.stringify(
  { type: 'text', name: '', queries: [{ query: { content: '# Ops\n\nSay "hi" to **on-call**.\n\n- one\n- two' } }] },
  null,
  2,
)}\n\`\`\``;

const TEXT_PANEL_TIGHT = `\`\`\`chart_json\n{"type":"text","queries":[{"query":{"content":"Say \\"hi\\"\\u0021"}}]}\n\`\`\``;

const UNSUPPORTED = '```chart_json\n{"type":"topology","name":"Map","queries":[{"query":{"q":"x"},"datasource":"other"}]}\n```';

export const ROUND_TRIP_CORPUS: Record<string, string> = {
  crlf: '# Disk runbook\r\n\r\nWhen the disk is **full**:\r\n\r\n1. Check `df -h`\r\n2. Clean logs\r\n\r\n> Careful with /var\r\n',
  cr: 'Line one\rline two\r\r- a\r- b\r',
  mixed: 'First\r\nsecond\n\nthird\r\rfourth\n',
  noFinalNewline: 'Just a paragraph with no final newline',
  trailingSpaceBreaks: 'Address:  \nStreet 1  \nCity\n\nNext paragraph\\\nwith a backslash break\n',
  setext: 'Title\n=====\n\nSub title\n---------\n\nText under it.\n',
  nestedLists:
    '- tight\n  - nested tight\n    - deeper\n- next\n\n1. loose\n\n   second paragraph\n\n2. again\n   * star child\n\n- [ ] todo\n- [x] done\n  - [ ] nested task\n',
  alignedTable:
    '| Name   | Pipe \\| escaped | Right |\n| :----- | :--------------: | ----: |\n| a      | b \\| c           |     1 |\n| longer | `code`           |    22 |\n',
  html: '<details>\n<summary>More</summary>\n\nHidden *text*\n\n</details>\n\nInline <kbd>Ctrl</kbd>+<kbd>S</kbd> saves.\n\n<!-- comment -->\n',
  footnotes: 'A claim[^1] and another[^note].\n\n[^1]: The source.\n[^note]: Second source\n    with continuation.\n',
  linkDefinitions: 'See [the docs][docs] and [ref].\n\n[docs]: https://example.com/docs "Docs"\n[ref]: <https://example.com/ref>\n',
  blocks: `# Service overview\n\n## CPU usage\n\n${CHART}\n\nSome text between.\n\n${RUNBOOK}\n\n## Map\n${UNSUPPORTED}\n\n\`\`\`chart\nnot: [valid\n\`\`\`\n\n\`\`\`yaml\nplain: code\n\`\`\`\n`,
  textPanel: `${TEXT_PANEL}\n\nAfter the panel.\n`,
  textPanelTight: `${TEXT_PANEL_TIGHT}\n`,
  migrated: `## 图表 1：未命名图表\n\n${RUNBOOK}\n\n## 图表 2：CPU usage\n${CHART}\n`,
  cjkEmoji: '# 故障处理 🚒\n\n请先检查 **磁盘** 使用率。👍\n\n| 主机 | 状态 |\n|---|---|\n| 甲 | ✅ |\n\n- 第一步\n- 第二步 🎉\n',
  mixedInline:
    'Text with ~~strike~~, *em*, __strong__, `code`, [link](https://a.example "t"), ![img](https://a.example/i.png) and <https://auto.example>.\n\n---\n\n***\n\n    indented code\n\n```js\nconst a = 1;\n```\n',
  blankRuns: '\n\n\nLeading blank lines\n\n\n\nand runs of them\n\n\n',
  emptyNote: '',
  titleOnly: '# Only a title',
};

export const CORPUS_TITLES: Record<string, string> = {
  crlf: 'Disk runbook',
  blocks: 'Service overview',
  titleOnly: 'Only a title',
  cjkEmoji: '故障处理 🚒',
};
