import { describe, expect, it, vi } from 'vitest';

import { createCommitTracker } from './commitInput';
import { addMonths, monthGrid, parseDateValue, triggerText, decadeStart } from './dateMath';
import { fileTypeLabel } from './FileTypeBadge';
import {
  fitTagCount,
  keepNonRemovable,
  menuOptions,
  mergeOptionRecords,
  removeLastRemovable,
  rowsNeeded,
  toggleValue,
  type MultiSelectOption,
} from './multiSelectModel';
import { pageNumbersAround } from './Pagination';
import { choiceFromPointer } from './Switch';
import { dragPosition } from './Tabs';
import { effectiveToastDuration, nextToastId } from './toastModel';

describe('pagination pages', () => {
  it.each([
    [5, 10, [1, 4, 5, 6, 10]],
    [1, 10, [1, 2, 10]],
    [10, 10, [1, 9, 10]],
    [2, 3, [1, 2, 3]],
  ])('page %i of %i', (current, count, expected) => {
    expect(pageNumbersAround(current, count)).toEqual(expected);
  });
});

describe('file type label', () => {
  it.each([
    ['https://x.example.com/a/report.final.xlsx?download=1#top', 'md', 'XLSX'],
    ['.env', 'md', 'FILE'],
    ['archive.tar.gz', 'md', 'GZ'],
    ['notes', 'md', 'FILE'],
    ['data.js-map', 'sm', 'JS'],
    ['photo.jpeg', 'sm', 'JPE'],
    ['C:\\docs\\plan.markdown', 'md', 'MARK'],
  ] as const)('%s (%s) → %s', (name, size, expected) => {
    expect(fileTypeLabel(name, 'FILE', size)).toBe(expected);
  });
});

describe('date math', () => {
  it.each([
    ['2024-02-30', null],
    ['2024-02-29', { year: 2024, month: 2, day: 29 }],
    ['2023-02-29', null],
    ['2024-13-01', null],
    ['2024-1-01', null],
    ['', null],
  ])('parses %j', (value, expected) => {
    expect(parseDateValue(value)).toEqual(expected);
  });

  it('keeps the day but never past the month end', () => {
    expect(addMonths({ year: 2025, month: 1, day: 31 }, 1)).toEqual({ year: 2025, month: 2, day: 28 });
    expect(addMonths({ year: 2024, month: 1, day: 31 }, 1)).toEqual({ year: 2024, month: 2, day: 29 });
    expect(addMonths({ year: 2024, month: 1, day: 15 }, -1)).toEqual({ year: 2023, month: 12, day: 15 });
    expect(addMonths({ year: 2024, month: 2, day: 29 }, 12)).toEqual({ year: 2025, month: 2, day: 28 });
  });

  it('lays six weeks from the Sunday on or before the first', () => {
    const grid = monthGrid(2026, 12); // 1 December 2026 is a Tuesday
    expect(grid).toHaveLength(42);
    expect(grid[0]).toMatchObject({ year: 2026, month: 11, day: 29, inMonth: false });
    expect(grid[2]).toMatchObject({ month: 12, day: 1, inMonth: true });
  });

  it('formats the trigger by locale and finds the decade', () => {
    expect(triggerText({ year: 2026, month: 3, day: 7 }, 'zh-CN')).toBe('2026 / 03 / 07');
    expect(triggerText({ year: 2026, month: 3, day: 7 }, 'en-US')).toBe('2026-03-07');
    expect(decadeStart(2026)).toBe(2020);
  });
});

describe('input commits', () => {
  it('commits once at the end of a composition and skips the echo', () => {
    const commit = vi.fn();
    const tracker = createCommitTracker(commit);
    tracker.compositionStart();
    tracker.change('n', false);
    tracker.change('ni', true);
    tracker.compositionEnd('你');
    tracker.change('你', false);
    tracker.change('你好', false);
    expect(commit.mock.calls).toEqual([['你'], ['你好']]);
  });

  it('commits every plain change', () => {
    const commit = vi.fn();
    const tracker = createCommitTracker(commit);
    tracker.change('a', false);
    tracker.change('ab', false);
    expect(commit).toHaveBeenCalledTimes(2);
  });
});

describe('switch and sliding tabs geometry', () => {
  it.each([
    [0, false],
    [13, false],
    [14, true],
    [28, true],
  ])('a click %i px into a 28 px track chooses %j', (x, expected) => {
    expect(choiceFromPointer(100 + x, { left: 100, width: 28 })).toBe(expected);
  });

  it.each([
    [50, 0],
    [150, 1],
    [175, 1.25],
    [999, 2],
    [-50, 0],
  ])('drag at %i px is position %s', (x, expected) => {
    expect(dragPosition(x, 0, 300, 100, 3, false)).toBe(expected);
  });

  it('mirrors the drag for right-to-left text', () => {
    expect(dragPosition(250, 0, 300, 100, 3, true)).toBe(0);
  });
});

const opt = (value: string, extra: Partial<MultiSelectOption> = {}): MultiSelectOption => ({ value, label: value.toUpperCase(), ...extra });

describe('multi-select model', () => {
  it('remembers options that drop out of the list', () => {
    const memory = new Map<string, MultiSelectOption>();
    mergeOptionRecords(memory, [opt('a'), opt('b')]);
    const records = mergeOptionRecords(memory, [opt('c')], [opt('b', { label: 'Override' })]);
    expect(records.get('a')?.label).toBe('A');
    expect(records.get('b')?.label).toBe('Override');
  });

  it('filters by label, description and value, hiding selected ones unless they persist', () => {
    const options = [opt('alpha', { description: 'first' }), opt('beta'), opt('gamma', { persistInMenu: true })];
    expect(menuOptions(options, [], 'FIRST', { localSearch: true, hideSelectedOptionsInMenu: false }).map((o) => o.value)).toEqual(['alpha']);
    expect(
      menuOptions(options, ['beta', 'gamma'], 'a', { localSearch: true, hideSelectedOptionsInMenu: true }).map((o) => o.value),
    ).toEqual(['alpha', 'gamma']);
    expect(menuOptions(options, [], 'zzz', { localSearch: false, hideSelectedOptionsInMenu: false })).toHaveLength(3);
  });

  it('toggles, respecting disabled and non-removable options', () => {
    expect(toggleValue(['a'], opt('b'))).toEqual(['a', 'b']);
    expect(toggleValue(['a', 'b'], opt('a'))).toEqual(['b']);
    expect(toggleValue(['a'], opt('a', { nonRemovable: true }))).toEqual(['a']);
    expect(toggleValue([], opt('a', { disabled: true }))).toEqual([]);
  });

  it('keeps every value when all are non-removable', () => {
    const records = new Map([['a', opt('a', { nonRemovable: true })], ['b', opt('b', { nonRemovable: true })]]);
    expect(removeLastRemovable(['a', 'b'], records)).toEqual(['a', 'b']);
    expect(keepNonRemovable(['a', 'b'], records)).toEqual(['a', 'b']);
    records.set('b', opt('b'));
    expect(removeLastRemovable(['b', 'a'], records)).toEqual(['a']);
  });

  it('counts rows greedily, giving an over-wide item a row of its own', () => {
    expect(rowsNeeded([40, 40, 40], 100, 4)).toBe(2);
    expect(rowsNeeded([150, 10], 100, 4)).toBe(2);
    expect(rowsNeeded([], 100, 4)).toBe(0);
  });

  it('shows as many tags as fit with the summary on one row, more when wider', () => {
    const tags = [60, 60, 60, 60, 60];
    const summary = () => 24;
    expect(fitTagCount(tags, summary, 200, 4, 1)).toBe(2);
    expect(fitTagCount(tags, summary, 400, 4, 1)).toBe(5);
    expect(fitTagCount(tags, summary, 0, 4, 1)).toBe(5);
    expect(fitTagCount(tags, summary, 200, 4, 2)).toBe(5);
  });
});

describe('toast timing', () => {
  it.each([
    [{ tone: 'error' as const }, 5_000],
    [{ tone: 'success' as const }, 1_500],
    [{}, 1_500],
    [{ tone: 'error' as const, duration: 800 }, 800],
    [{ duration: 0 }, null],
    [{ duration: Infinity }, null],
  ])('%j stays %j ms', (input, expected) => {
    expect(effectiveToastDuration(input)).toBe(expected);
  });

  it('numbers toasts from a page-wide counter', () => {
    const first = Number(nextToastId().slice('toast-'.length));
    expect(nextToastId()).toBe(`toast-${first + 1}`);
  });
});
