import { describe, expect, it } from 'vitest';

import { resolveNoteUrl } from './noteUrl';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

describe('resolveNoteUrl', () => {
  it.each([
    ['https://a.example/x', 'link', 'https://a.example/x'],
    ['mailto:ops@a.example', 'link', 'mailto:ops@a.example'],
    ['javascript:alert(1)', 'link', undefined],
    [' JaVaScRiPt:alert(1)', 'link', undefined],
    ['java\tscript:alert(1)', 'link', undefined],
    ['data:text/html,<script>', 'link', undefined],
    ['vbscript:x', 'link', undefined],
    ['#/settings', 'link', undefined],
    ['guide/start.html', 'link', 'https://docs.example/base/guide/start.html'],
    ['/root.html', 'link', 'https://docs.example/root.html'],
    ['//other.example/x', 'link', 'https://other.example/x'],
    [PNG, 'image', PNG],
    ['data:image/svg+xml;base64,PHN2Zz4=', 'image', undefined],
    ['data:image/png,raw', 'image', undefined],
    [PNG, 'link', undefined],
    ['mailto:a@b', 'image', undefined],
    ['ftp://a.example/i.png', 'image', undefined],
    ['img/a.png', 'image', 'https://docs.example/base/img/a.png'],
    ['', 'image', undefined],
  ] as const)('%j as %s', (url, kind, expected) => {
    expect(resolveNoteUrl(url, kind, 'https://docs.example/base')).toBe(expected);
  });

  it('drops relative URLs without a documentation domain', () => {
    expect(resolveNoteUrl('img/a.png', 'image', null)).toBeUndefined();
    expect(resolveNoteUrl('img/a.png', 'image', 'docs.example')).toBe('https://docs.example/img/a.png');
  });
});
