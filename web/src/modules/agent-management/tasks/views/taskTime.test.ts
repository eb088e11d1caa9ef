import { describe, expect, it } from 'vitest';

import { marqueeOf, previewPosition, taskTimeLabel } from './taskTime';

describe('task row helpers', () => {
  const now = new Date(2026, 5, 1, 12, 0);
  it.each([
    ['this year', new Date(2026, 2, 7, 9, 5).toISOString(), '3/7 09:05'],
    ['another year', new Date(2025, 2, 7, 9, 5).toISOString(), '2025/3/7 09:05'],
    ['unreadable', 'soon', ''],
    ['absent', null, ''],
  ])('time label: %s', (_name, value, label) => {
    expect(taskTimeLabel(value, now)).toBe(label);
  });

  it.each([
    ['beside the row', { right: 200, top: 100 }, { left: 208, top: 100 }],
    ['kept inside on the right', { right: 900, top: 100 }, { left: 1024 - 260 - 12, top: 100 }],
    ['kept inside at the bottom', { right: 200, top: 700 }, { left: 208, top: 768 - 154 }],
    ['never above 8 px', { right: -100, top: -20 }, { left: 8, top: 8 }],
  ])('preview position: %s', (_name, row, position) => {
    expect(previewPosition(row, { width: 1024, height: 768 })).toEqual(position);
  });

  it.each([
    [0, null],
    [48, { distance: 48, durationMs: 1800 }],
    [192, { distance: 192, durationMs: 4000 }],
    [1000, { distance: 1000, durationMs: 8000 }],
    [100.5, { distance: 100.5, durationMs: 2094 }],
  ])('marquee for %s px', (overflow, marquee) => {
    expect(marqueeOf(overflow)).toEqual(marquee);
  });
});
