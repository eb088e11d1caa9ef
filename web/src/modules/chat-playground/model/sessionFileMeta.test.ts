import { describe, expect, it } from 'vitest';

import { fileMetaLine, formatFileSize } from './sessionFileMeta';

const translate = (key: string, values?: Record<string, unknown>) => `${key.replace('files.', '')}:${String(values?.value ?? '')}`;

describe('file sizes and meta', () => {
  it.each([
    { bytes: 512, text: 'sizeBytes:512' },
    { bytes: 1_536, text: 'sizeKilobytes:1.5' },
    { bytes: 15_360, text: 'sizeKilobytes:15' },
    { bytes: 1_572_864, text: 'sizeMegabytes:1.5' },
    { bytes: 20_971_520, text: 'sizeMegabytes:20' },
    { bytes: 3_221_225_472, text: 'sizeGigabytes:3' },
    { bytes: -1, text: undefined },
    { bytes: Number.NaN, text: undefined },
  ])('$bytes bytes', ({ bytes, text }) => {
    expect(formatFileSize(bytes, translate, 'en-US')).toBe(text);
  });

  it.each([
    { file: { size: 512, createdAt: '2026-03-07T10:00:00' }, line: 'sizeBytes:512 · 2026-03-07' },
    { file: { createdAt: 'not a date' }, line: 'metaFallback:' },
    { file: {}, line: 'metaFallback:' },
  ])('meta line $line', ({ file, line }) => {
    expect(fileMetaLine(file, translate, 'en-US')).toBe(line);
  });
});
