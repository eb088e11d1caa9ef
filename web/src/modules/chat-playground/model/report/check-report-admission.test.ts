import { describe, expect, it } from 'vitest';

import { checkReportAdmission } from './check-report-admission';
import { sanitizeReportLink } from './sanitize-report-link';

const card = (...lines: string[]) => [`root = Card([${lines.map((_, i) => `c${i}`).join(', ')}])`, ...lines.map((line, i) => `c${i} = ${line}`)].join('\n');

describe('checkReportAdmission', () => {
  it.each([
    ['a plain card', card('CardHeader("Weekly report", "Ops")', 'TextContent("All systems normal")'), undefined],
    ['a table of equal columns', card('Table([Col("Host", ["a", "b"]), Col("CPU", [1, 2])])'), undefined],
    ['a rising line chart', card('LineChart(["2026-01-01", "2026-01-02"], [Series("cpu", [1, 2])])'), undefined],
    ['an unreferenced modal', [card('TextContent("x")'), 'm = Modal("More", null, [TextContent("details")])'].join('\n'), undefined],
    ['an https link', card('ImageBlock("https://example.com/a.png")'), undefined],
    ['an unclosed call', 'root = Card([TextContent("x"', 'parse'],
    ['a root that is not a card', 'root = TextContent("x")', 'parse'],
    ['an unreferenced text', [card('TextContent("x")'), 't = TextContent("orphan")'].join('\n'), 'parse'],
    ['a separator alone', card('Separator()'), 'parse'],
    ['an unknown component', card('Button("Go")'), 'parse'],
    ['a state declaration', [card('TextContent("x")'), '$open = false'].join('\n'), 'dynamic'],
    ['a list item with an action label', card('ListBlock([ListItem("Row", "sub", null, "Open")])'), 'dynamic'],
    ['a line chart going back a day', card('LineChart(["2026-01-02", "2026-01-01"], [Series("cpu", [1, 2])])'), 'time_order'],
    ['columns of 3 and 4 values', card('Table([Col("a", [1, 2, 3]), Col("b", [1, 2, 3, 4])])'), 'table_rows'],
    ['21 columns', card(`Table([${Array.from({ length: 21 }, (_, i) => `Col("c${i}", [1])`).join(', ')}])`), 'quota'],
    ['nine series', card(`BarChart(["a"], [${Array.from({ length: 9 }, (_, i) => `Series("s${i}", [1])`).join(', ')}])`), 'quota'],
  ])('%s', (_name, source, reason) => {
    const result = checkReportAdmission(source);
    if (reason === undefined) expect(result).toMatchObject({ ok: true });
    else expect(result).toEqual({ ok: false, reason });
  });

  it('refuses a source over 65,536 bytes before parsing', () => {
    const source = card(`TextContent("${'x'.repeat(65_537)}")`);
    expect(checkReportAdmission(source)).toEqual({ ok: false, reason: 'source_size' });
  });

  it('falls back with timeout when the clock says the check ran too long', () => {
    let tick = 0;
    expect(checkReportAdmission(card('TextContent("x")'), () => (tick++ === 0 ? 0 : 101))).toEqual({ ok: false, reason: 'timeout' });
  });

  it('keeps the detached modals in order after the card', () => {
    const source = [card('TextContent("x")'), 'm1 = Modal("One", null, [TextContent("a")])', 'm2 = Modal("Two", null, [TextContent("b")])'].join('\n');
    const result = checkReportAdmission(source);
    expect(result.ok && result.detachedModals.map((modal) => modal.statementId)).toEqual(['m1', 'm2']);
  });
});

describe('sanitizeReportLink', () => {
  it.each([
    ['#section', '#section'],
    ['/docs/page', '/docs/page'],
    ['https://example.com/a', 'https://example.com/a'],
    ['HTTP://example.com', 'HTTP://example.com'],
    ['//evil.example', undefined],
    ['javascript:alert(1)', undefined],
    ['https://user:pass@example.com', undefined],
    ['https://exa mple.com', undefined],
    ['https://example.com\\a', undefined],
    ['', undefined],
    ['ftp://example.com', undefined],
  ])('%s', (value, expected) => {
    expect(sanitizeReportLink(value)).toBe(expected);
  });
});

describe('review samples', () => {
  it('each report sample gives its reason', async () => {
    const { REPORT_SAMPLES, HOSTILE_REPORT } = await import('../../review/review-samples');
    for (const sample of REPORT_SAMPLES) {
      const result = checkReportAdmission(sample.source);
      expect([sample.id, result.ok ? 'displayed' : result.reason]).toEqual([sample.id, sample.reason]);
    }
    // Hostile texts and addresses are neutralised while drawing, so the report itself is admitted.
    expect(checkReportAdmission(HOSTILE_REPORT)).toMatchObject({ ok: true });
  });
});
