/// <reference types="node" />
import { readFileSync } from 'node:fs';

import { describe, expect, it } from 'vitest';

// An icon class that names no glyph paints the font's missing-glyph box, and nothing else
// notices: letter case is part of a glyph's name ("More" and "more" are two icons).
const sources = {
  ...import.meta.glob<string>('../**/*.ts', { query: '?raw', import: 'default', eager: true }),
  ...import.meta.glob<string>('../**/*.tsx', { query: '?raw', import: 'default', eager: true }),
};

describe('icon classes', () => {
  it('every icon class used by a component names a glyph of the icon set', () => {
    const glyphsCss = readFileSync(new URL('./styles/glyphs.css', import.meta.url), 'utf8');
    const glyphs = new Set(glyphsCss.match(/pnh-iconfont-[A-Za-z0-9-]+/g));
    const unknown = Object.entries(sources)
      .filter(([file]) => !file.endsWith('.test.ts') && !file.endsWith('.test.tsx'))
      .flatMap(([file, text]) =>
      [...text.matchAll(/pnh-iconfont-[A-Za-z0-9-]+/g)].map((match) => match[0]).filter((name) => !glyphs.has(name)).map((name) => `${file}: ${name}`),
    );
    expect(Object.keys(sources).length).toBeGreaterThan(100);
    expect(glyphs.size).toBeGreaterThan(100);
    expect(unknown).toEqual([]);
  });
});
