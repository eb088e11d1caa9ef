import { describe, expect, it } from 'vitest';

import { splitNote, type NotePart } from './splitNote';

const chart = (name: string) =>
  `\`\`\`chart\nversion: chart/v1\ntype: table\nname: ${name}\nqueries: [{ code: A, qtype: vql, q: x }]\n\`\`\``;
const unsupported = (name: string) =>
  `\`\`\`chart_json\n${JSON.stringify({ type: 'topology', name, queries: [] })}\n\`\`\``;
const runbook = '```runbook\nversion: 1\nname: r\nsteps: [{ id: a, type: task, prompt: go }]\n```';
const textPanel = (content: string) =>
  `\`\`\`chart_json\n${JSON.stringify({ type: 'text', queries: [{ query: { content } }] })}\n\`\`\``;

function summary(parts: NotePart[]): string[] {
  return parts.map((part) => (part.kind === 'markdown' ? `md:${part.content.trim()}` : part.kind));
}

describe('splitNote', () => {
  it.each([
    ['title heading dropped', '\n# Disk\nbody', { title: ' Disk ' }, ['md:body']],
    ['title with closing marks', '# Disk ##\nbody', { title: 'Disk' }, ['md:body']],
    ['other heading kept', '# Other\nbody', { title: 'Disk' }, ['md:# Other\nbody']],
    ['title only in the first part', `${chart('C')}\n# Disk\n`, { title: 'Disk' }, ['chart', 'md:# Disk']],
    ['CRLF normalised', '# Disk\r\nbody\r\n', { title: 'Disk' }, ['md:body']],
    ['heading naming the chart dropped', `intro\n## **C** \`x\`\n${chart('C `x`')}\nafter`, {}, ['md:intro', 'chart', 'md:after']],
    ['heading naming an unsupported block dropped', `## T\n${unsupported('T')}`, {}, ['unsupported']],
    ['heading not directly before', `## C\n\ntext\n${chart('C')}`, {}, ['md:## C\n\ntext', 'chart']],
    ['runbook heading kept', `## r\n${runbook}`, {}, ['md:## r', 'runbook']],
    ['migrated chart heading', `## 图表 1.2：C\n${chart('C')}`, { migrated: true }, ['chart']],
    ['migrated heading when not migrated', `## 图表 1：C\n${chart('C')}`, {}, ['md:## 图表 1：C', 'chart']],
    ['migrated unnamed runbook', `## 图表 3：未命名图表\n${runbook}`, { migrated: true }, ['runbook']],
    ['migrated named runbook kept', `## 图表 3：r\n${runbook}`, { migrated: true }, ['md:## 图表 3：r', 'runbook']],
    ['blank parts dropped', `\n\n${chart('C')}\n\n\n${runbook}\n\n`, {}, ['chart', 'runbook']],
  ])('%s', (_, content, options, expected) => {
    expect(summary(splitNote(content, options))).toEqual(expected);
  });

  it('strips the title from a migrated note that begins with a text panel', () => {
    const parts = splitNote(`${textPanel('# Disk\nhello')}\n`, { title: 'Disk', migrated: true });
    expect(parts).toEqual([{ kind: 'text', name: '', content: 'hello' }]);
    const plain = splitNote(`${textPanel('# Disk\nhello')}\n`, { title: 'Disk' });
    expect(plain[0]).toMatchObject({ content: '# Disk\nhello' });
  });

  it('draws the rest of a note around a broken block', () => {
    expect(summary(splitNote(`a\n\`\`\`chart\n: : :\n\`\`\`\nb`))).toEqual(['md:a', 'error', 'md:b']);
  });
});
