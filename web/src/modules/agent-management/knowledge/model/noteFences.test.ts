import { describe, expect, it } from 'vitest';

import { scanNoteFences } from './noteFences';

describe('scanNoteFences', () => {
  it.each([
    ['plain chart', '```chart\na: 1\n```\n', ['chart:a: 1']],
    ['tilde runbook', '~~~runbook\nx\n~~~', ['runbook:x']],
    ['indented three', '   ```chart_json\n{}\n   ```\n', ['chart_json:{}']],
    ['indented four is code', '    ```chart\nx\n    ```\n', []],
    ['other language', '```yaml\na: 1\n```\n', []],
    ['info with more words', '```chart extra\na\n```\n', []],
    ['unclosed', '```chart\na: 1\n', []],
    ['closing fence with info does not close', '```chart\na\n``` x\nb\n```\n', ['chart:a\n``` x\nb']],
    ['four backticks need four to close', '````chart\na\n```\nb\n````\n', ['chart:a\n```\nb']],
    ['tilde does not close backticks', '```chart\na\n~~~\n```\n', ['chart:a\n~~~']],
    ['block inside ordinary code', '```md\n```chart\nx\n```\n', []],
    ['two blocks', '```chart\na\n```\ntext\n~~~runbook\nb\n~~~\n', ['chart:a', 'runbook:b']],
  ])('%s', (_, text, expected) => {
    expect(scanNoteFences(text).map((fence) => `${fence.language}:${fence.body}`)).toEqual(expected);
  });

  it('reports offsets past the closing line ending', () => {
    const text = 'a\n```chart\nx\n```\nb';
    const [fence] = scanNoteFences(text);
    expect(fence?.start).toBe(2);
    expect(text.slice(fence?.end)).toBe('b');
    expect(fence?.raw).toBe('```chart\nx\n```');
  });
});
