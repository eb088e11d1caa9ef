import { describe, expect, it } from 'vitest';

import { safeSummaryUrl } from './summaryUrl';

describe('summary links and images', () => {
  it.each([
    ['https://ci.example.test/b/1', 'link', 'https://ci.example.test/b/1'],
    ['http://ci.example.test/', 'link', 'http://ci.example.test/'],
    ['mailto:ops@example.test', 'link', 'mailto:ops@example.test'],
    ['javascript:alert(1)', 'link', null],
    ['JAVASCRIPT:alert(1)', 'link', null],
    ['data:text/html,x', 'link', null],
    ['/relative', 'link', null],
    ['https://img.example.test/a.png', 'image', 'https://img.example.test/a.png'],
    ['http://img.example.test/a.png', 'image', null],
    ['data:image/png;base64,AAAA', 'image', null],
  ] as const)('%s as %s is %j', (url, kind, expected) => {
    expect(safeSummaryUrl(url, kind)).toBe(expected);
  });
});
