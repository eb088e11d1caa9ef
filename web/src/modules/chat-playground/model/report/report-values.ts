export interface ReportElement {
  type: 'element';
  typeName: string;
  props: Record<string, unknown>;
  partial: boolean;
  hasDynamicProps?: boolean;
  statementId?: string;
}

export function isReportElement(value: unknown): value is ReportElement {
  return (
    typeof value === 'object' &&
    value !== null &&
    (value as ReportElement).type === 'element' &&
    typeof (value as ReportElement).typeName === 'string' &&
    typeof (value as ReportElement).props === 'object' &&
    (value as ReportElement).props !== null
  );
}

export function isElementOf(value: unknown, typeName: string): value is ReportElement {
  return isReportElement(value) && value.typeName === typeName;
}

export function isBlankText(value: unknown): boolean {
  return typeof value !== 'string' || value.trim() === '';
}

export function isFiniteNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

/** Non-blank texts without repeats (compared as written). */
export function uniqueTexts(values: readonly unknown[]): boolean {
  const seen = new Set<string>();
  for (const value of values) {
    if (typeof value !== 'string' || value.trim() === '' || seen.has(value)) return false;
    seen.add(value);
  }
  return true;
}

/** A table column's values: "data" normally, "type" when the agent swapped the two. */
export function columnValues(col: ReportElement): unknown {
  const { data, type } = col.props;
  if ((data === 'string' || data === 'number') && Array.isArray(type)) return type;
  return data;
}

export function columnType(col: ReportElement): unknown {
  const { data, type } = col.props;
  if ((data === 'string' || data === 'number') && Array.isArray(type)) return data;
  return type;
}
