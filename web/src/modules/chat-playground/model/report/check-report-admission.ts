import { createParser, type ParseResult } from '@openuidev/lang-core';

import { chartRule, CHART_COMPONENTS } from './report-chart-rules';
import { REPORT_COMPONENT_LIBRARY, REPORT_COMPONENT_NAMES, REPORT_CONTENT_COMPONENTS } from './report-library';
import { REPORT_LIMITS, type ReportFallbackReason } from './report-limits';
import { isVisible } from './report-visibility';
import { columnType, columnValues, isBlankText, isElementOf, isReportElement, type ReportElement } from './report-values';
import { sanitizeReportLink } from './sanitize-report-link';

export type ReportAdmission = { ok: true; root: ReportElement; detachedModals: ReportElement[] } | { ok: false; reason: ReportFallbackReason };

const CONTENT: ReadonlySet<string> = new Set(REPORT_CONTENT_COMPONENTS);
const ITEM_TYPES: Readonly<Record<string, [prop: string, item: string]>> = {
  Tabs: ['items', 'TabItem'],
  Accordion: ['items', 'AccordionItem'],
  SectionBlock: ['sections', 'SectionItem'],
};
const SOURCE_URL_ERROR = /^\/sources\/\d+\/url$/;

let parser: ReturnType<typeof createParser> | undefined;

function parse(source: string): ParseResult {
  parser ??= createParser(REPORT_COMPONENT_LIBRARY.toJSONSchema(), 'Card');
  return parser.parse(source);
}

const encoder = new TextEncoder();

class Refusal extends Error {
  constructor(readonly reason: ReportFallbackReason) {
    super(reason);
  }
}

function refuse(reason: ReportFallbackReason): never {
  throw new Refusal(reason);
}

function hasBlockingErrors(result: ParseResult): boolean {
  return result.meta.errors.some((error) => !(error.code === 'type-mismatch' && error.component === 'Card' && SOURCE_URL_ERROR.test(error.path)));
}

function isDynamicProgram(result: ParseResult): boolean {
  return !!result.rootExpression || result.queryStatements.length > 0 || result.mutationStatements.length > 0 || Object.keys(result.stateDeclarations).length > 0;
}

/** Unreferenced statements are allowed only as modals, which then follow the card's children. */
function detachedModals(source: string, orphans: readonly string[]): ReportElement[] {
  if (orphans.length === 0) return [];
  if (!orphans.every((name) => /^[A-Za-z_][A-Za-z0-9_]*$/.test(name))) refuse('parse');
  const again = parse(`${source}\nroot = Card([${orphans.join(',')}])`);
  const children = again.root?.typeName === 'Card' ? again.root.props.children : undefined;
  if (again.meta.incomplete || again.meta.unresolved.length > 0 || hasBlockingErrors(again) || isDynamicProgram(again)) refuse('parse');
  if (again.meta.orphaned.some((name) => orphans.includes(name))) refuse('parse');
  if (!Array.isArray(children) || children.length !== orphans.length) refuse('parse');
  return children.map((child, index) => {
    if (!isElementOf(child, 'Modal') || child.statementId !== orphans[index]) refuse('parse');
    return child;
  });
}

interface WalkState {
  elements: number;
}

function checkElement(element: ReportElement): void {
  const { typeName, props } = element;
  if (!REPORT_COMPONENT_NAMES.has(typeName) || element.partial) refuse('parse');
  if (element.hasDynamicProps !== false) refuse('dynamic');
  if ((props.action !== undefined && props.action !== null) || (typeName === 'ListItem' && props.actionLabel != null)) refuse('dynamic');
  if (typeName === 'Modal' && props.open != null) refuse('dynamic');
  if (typeName === 'CompositeCardItem') {
    const footer = props.footer as Record<string, unknown> | null | undefined;
    if (footer && typeof footer === 'object' && footer.button != null) refuse('dynamic');
  }
  if (typeName === 'Stack' || typeName === 'Modal') {
    const children = props.children;
    if (!Array.isArray(children) || !children.every((child) => isReportElement(child) && CONTENT.has(child.typeName))) refuse('parse');
  }
  if (CHART_COMPONENTS.has(typeName)) {
    const reason = chartRule(element);
    if (reason) refuse(reason);
  }
  const itemType = ITEM_TYPES[typeName];
  if (itemType) {
    const items = props[itemType[0]];
    if (!Array.isArray(items)) refuse('parse');
    const seen = new Set<string>();
    for (const item of items) {
      if (!isElementOf(item, itemType[1]) || isBlankText(item.props.value) || seen.has(item.props.value as string)) refuse('parse');
      seen.add(item.props.value as string);
    }
  }
  if (typeName === 'Table') checkTable(props.columns);
}

function checkTable(columns: unknown): void {
  if (!Array.isArray(columns)) refuse('parse');
  if (columns.length > REPORT_LIMITS.tableColumns) refuse('quota');
  if (columns.length === 0) refuse('parse');
  let rows: number | undefined;
  for (const column of columns) {
    if (!isElementOf(column, 'Col')) refuse('parse');
    const values = columnValues(column);
    if (!Array.isArray(values)) refuse('parse');
    if (values.length > REPORT_LIMITS.tableRows) refuse('quota');
    if (rows !== undefined && rows !== values.length) refuse('table_rows');
    rows = values.length;
    if (columnType(column) === 'action') refuse('dynamic');
  }
}

// Iterative walk: a hostile report must not be able to exhaust the stack.
function walk(root: ReportElement, modals: readonly ReportElement[], state: WalkState): void {
  const pending: { value: unknown; depth: number; key?: string; inSources?: boolean }[] = [{ value: root, depth: 0 }];
  for (const modal of modals) pending.push({ value: modal, depth: 1 });
  while (pending.length > 0) {
    const { value, depth, key, inSources } = pending.pop()!;
    if (depth > REPORT_LIMITS.depth) refuse('quota');
    if (typeof value === 'string') {
      if ((key === 'url' || key === 'href') && !inSources && !sanitizeReportLink(value)) refuse('link');
      continue;
    }
    if (Array.isArray(value)) {
      for (let i = value.length - 1; i >= 0; i -= 1) pending.push({ value: value[i], depth, key, inSources });
      continue;
    }
    if (typeof value !== 'object' || value === null) continue;
    if (isReportElement(value)) {
      state.elements += 1;
      if (state.elements > REPORT_LIMITS.components) refuse('quota');
      checkElement(value);
      const entries = Object.entries(value.props);
      for (let i = entries.length - 1; i >= 0; i -= 1) {
        const [name, prop] = entries[i]!;
        pending.push({ value: prop, depth: depth + 1, key: name, inSources: value.typeName === 'Card' && name === 'sources' });
      }
      continue;
    }
    const entries = Object.entries(value as Record<string, unknown>);
    for (let i = entries.length - 1; i >= 0; i -= 1) pending.push({ value: entries[i]![1], depth: depth + 1, key: entries[i]![0], inSources });
  }
}

/**
 * Decides whether a report may be drawn: static, within the limits, with safe links and
 * something to show. The first failure names the reason; the clock is injectable for tests.
 */
export function checkReportAdmission(source: string, now: () => number = () => performance.now()): ReportAdmission {
  const started = now();
  try {
    if (encoder.encode(source).length > REPORT_LIMITS.sourceBytes) return { ok: false, reason: 'source_size' };
    const result = parse(source);
    const root = result.root;
    if (!root || root.typeName !== 'Card' || result.meta.incomplete || result.meta.unresolved.length > 0 || hasBlockingErrors(result)) return { ok: false, reason: 'parse' };
    if (isDynamicProgram(result)) return { ok: false, reason: 'dynamic' };
    const modals = detachedModals(source, result.meta.orphaned);
    const state: WalkState = { elements: 0 };
    walk(root, modals, state);
    const sources = root.props.sources;
    const hasSources = Array.isArray(sources) && sources.length > 0;
    if (!hasSources && !isVisible(root.props.children) && !isVisible(modals)) return { ok: false, reason: 'parse' };
    if (now() - started > REPORT_LIMITS.parseMilliseconds) return { ok: false, reason: 'timeout' };
    return { ok: true, root, detachedModals: modals };
  } catch (error) {
    return { ok: false, reason: error instanceof Refusal ? error.reason : 'parse' };
  }
}
