import type { ReactNode } from 'react';

export interface MultiSelectOption {
  value: string;
  label: string;
  description?: string;
  disabled?: boolean;
  nonRemovable?: boolean;
  loading?: boolean;
  persistInMenu?: boolean;
  tagTooltip?: ReactNode;
  badgeLabel?: ReactNode;
  badgeTone?: 'default' | 'accent' | 'success' | 'warning' | 'danger';
}

/** Options in use: remembered ones, overwritten by the current list, overwritten by the overrides. */
export function mergeOptionRecords(
  memory: Map<string, MultiSelectOption>,
  options: readonly MultiSelectOption[],
  overrides: readonly MultiSelectOption[] = [],
): Map<string, MultiSelectOption> {
  for (const option of [...options, ...overrides]) memory.set(option.value, option);
  const records = new Map(memory);
  for (const option of options) records.set(option.value, option);
  for (const option of overrides) records.set(option.value, option);
  return records;
}

export function menuOptions(
  options: readonly MultiSelectOption[],
  selected: readonly string[],
  search: string,
  { localSearch, hideSelectedOptionsInMenu }: { localSearch: boolean; hideSelectedOptionsInMenu: boolean },
): MultiSelectOption[] {
  const query = search.trim().toLowerCase();
  if (!query) return [...options];
  return options.filter((option) => {
    if (hideSelectedOptionsInMenu && selected.includes(option.value) && !option.persistInMenu) return false;
    if (!localSearch) return true;
    return [option.label, option.description ?? '', option.value].join(' ').toLowerCase().includes(query);
  });
}

export function toggleValue(
  value: readonly string[],
  option: MultiSelectOption,
): string[] {
  if (option.disabled) return [...value];
  if (value.includes(option.value)) {
    return option.nonRemovable ? [...value] : value.filter((v) => v !== option.value);
  }
  return [...value, option.value];
}

export function keepNonRemovable(value: readonly string[], records: Map<string, MultiSelectOption>): string[] {
  return value.filter((v) => records.get(v)?.nonRemovable);
}

export function removeLastRemovable(value: readonly string[], records: Map<string, MultiSelectOption>): string[] {
  for (let i = value.length - 1; i >= 0; i -= 1) {
    if (!records.get(value[i] as string)?.nonRemovable) return value.filter((_, j) => j !== i);
  }
  return [...value];
}

/** Rows a left-to-right greedy placement needs; an item wider than a row takes one of its own. */
export function rowsNeeded(widths: readonly number[], rowWidth: number, gap: number): number {
  let rows = 0;
  let used = 0;
  for (const width of widths) {
    if (rows === 0 || used + gap + width > rowWidth) {
      rows += 1;
      used = width;
    } else {
      used += gap + width;
    }
  }
  return rows;
}

/**
 * How many tags to show: the largest count u for which the first u tags, followed by the
 * summary of the remaining count (when any remain), fit in the allowed rows.
 */
export function fitTagCount(
  tagWidths: readonly number[],
  summaryWidth: (hidden: number) => number,
  rowWidth: number,
  gap: number,
  maxRows: number,
  total: number = tagWidths.length,
): number {
  if (!(rowWidth > 0)) return tagWidths.length;
  const rowsAllowed = Math.max(1, Math.floor(maxRows));
  for (let shown = tagWidths.length; shown >= 0; shown -= 1) {
    const hidden = total - shown;
    const widths = hidden > 0 ? [...tagWidths.slice(0, shown), summaryWidth(hidden)] : tagWidths.slice(0, shown);
    if (rowsNeeded(widths, rowWidth, gap) <= rowsAllowed) return shown;
  }
  return 0;
}
