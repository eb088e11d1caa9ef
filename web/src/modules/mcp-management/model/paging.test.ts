import { describe, expect, it } from 'vitest';

import type { McpTool } from './mcpServerCard';
import { refreshAllToast, summarizeRefreshAll } from './refreshAll';
import { RequestCounter } from './requestCounter';
import { loadAllTools, type ToolPage } from './toolPaging';

const tools = (count: number, from = 0): McpTool[] => Array.from({ length: count }, (_, i) => ({ name: `t${from + i}`, description: '' }));

describe('loadAllTools', () => {
  it.each([
    ['an empty page', [{ tools: tools(100), totalCount: null }, { tools: [], totalCount: null }], 2, 100],
    ['the total reached', [{ tools: tools(100), totalCount: 200 }, { tools: tools(100, 100), totalCount: 200 }], 2, 200],
    ['a short page without a total', [{ tools: tools(100), totalCount: null }, { tools: tools(3, 100), totalCount: null }], 2, 103],
    ['pages covering the total even when short', [{ tools: tools(40), totalCount: 150 }, { tools: tools(10, 40), totalCount: 150 }, { tools: tools(5, 50), totalCount: 150 }], 2, 50],
  ] as const)('stops at %s', async (_name, pages, requests, total) => {
    const asked: number[] = [];
    const result = await loadAllTools(async (page, size) => {
      asked.push(page);
      expect(size).toBe(100);
      return (pages[page - 1] as ToolPage | undefined) ?? { tools: [], totalCount: null };
    });
    expect(asked).toHaveLength(requests);
    expect(result).toHaveLength(total);
  });
});

describe('summarizeRefreshAll', () => {
  it.each([
    [{ items: [] }, 'noop', 'info'],
    [{ items: [{ mcp_uuid: 'a', status: 'success', data: [{ name: 'x' }] }] }, 'success', 'success'],
    [{ items: [{ mcp_uuid: 'a', status: 'success' }, { mcp_uuid: 'b', status: 'failed' }] }, 'partial', 'warning'],
    [{ status: 'failed', items: [{ mcp_uuid: 'a', status: 'success' }] }, 'failed', 'error'],
    [{ status: 'weird' }, 'noop', 'info'],
    ['not an object', 'noop', 'info'],
  ])('%j → %s', (reply, status, tone) => {
    const toast = refreshAllToast(summarizeRefreshAll(reply));
    expect(toast.key).toBe(`refreshAll.results.${status}`);
    expect(toast.tone).toBe(tone);
  });

  it('counts from the reply, else from the items, and reads each outcome', () => {
    const summary = summarizeRefreshAll({ items: [{ mcp_uuid: 'a', status: 'success', data: { tools: [{ name: 'x' }] } }, { mcp_uuid: 'b', status: 'failed', reason: 'down' }, { status: 'success' }] });
    expect(summary).toMatchObject({ success: 1, failed: 1, total: 2 });
    expect(summary.items).toEqual([
      { serverUuid: 'a', ok: true, tools: [{ name: 'x', description: '' }], reason: null },
      { serverUuid: 'b', ok: false, tools: [], reason: 'down' },
    ]);
    expect(summarizeRefreshAll({ success_count: 4, failed_count: 1, total: 5, items: [] })).toMatchObject({ success: 4, failed: 1, total: 5 });
  });
});

describe('RequestCounter', () => {
  it('applies only the latest request per server', () => {
    const counter = new RequestCounter();
    const first = counter.begin('s1');
    const other = counter.begin('s2');
    const second = counter.begin('s1');
    expect(counter.isCurrent('s1', first)).toBe(false);
    expect(counter.isCurrent('s1', second)).toBe(true);
    expect(counter.isCurrent('s2', other)).toBe(true);
    counter.invalidate('s2');
    expect(counter.isCurrent('s2', other)).toBe(false);
  });
});
