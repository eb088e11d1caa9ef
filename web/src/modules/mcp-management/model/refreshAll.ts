// The answer of "refresh all": per-server outcomes and the overall status that picks the toast.
import { readToolList, type McpTool } from './mcpServerCard';
import { firstText, isRecord, recordOf } from './readers';

export type RefreshAllStatus = 'failed' | 'noop' | 'partial' | 'success';
export type ToastTone = 'success' | 'warning' | 'info' | 'error';

export interface RefreshAllItem {
  serverUuid: string;
  ok: boolean;
  tools: McpTool[];
  reason: string | null;
}

export interface RefreshAllSummary {
  status: RefreshAllStatus;
  items: RefreshAllItem[];
  success: number;
  failed: number;
  total: number;
}

const STATUSES: readonly RefreshAllStatus[] = ['failed', 'noop', 'partial', 'success'];
const TONES: Record<RefreshAllStatus, ToastTone> = { success: 'success', partial: 'warning', noop: 'info', failed: 'error' };

function count(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0 ? value : fallback;
}

function toolsOf(data: unknown): McpTool[] {
  return readToolList(Array.isArray(data) ? data : recordOf(data).tools);
}

export function summarizeRefreshAll(reply: unknown): RefreshAllSummary {
  const record = recordOf(reply);
  const items: RefreshAllItem[] = [];
  for (const item of Array.isArray(record.items) ? record.items : []) {
    if (!isRecord(item)) continue;
    const serverUuid = firstText(item.mcp_uuid);
    if (!serverUuid) continue;
    const ok = item.status === 'success';
    items.push({ serverUuid, ok, tools: ok ? toolsOf(item.data) : [], reason: ok ? null : firstText(item.reason) });
  }
  const failedItems = items.filter((item) => !item.ok).length;
  const given = typeof record.status === 'string' ? record.status : '';
  const status: RefreshAllStatus = (STATUSES as readonly string[]).includes(given)
    ? (given as RefreshAllStatus)
    : items.length === 0
      ? 'noop'
      : failedItems > 0
        ? 'partial'
        : 'success';
  return {
    status,
    items,
    success: count(record.success_count, items.length - failedItems),
    failed: count(record.failed_count, failedItems),
    total: count(record.total, items.length),
  };
}

export function refreshAllToast(summary: RefreshAllSummary): { key: string; tone: ToastTone; values: Record<string, number> } {
  return {
    key: `refreshAll.results.${summary.status}`,
    tone: TONES[summary.status],
    values: { success: summary.success, failed: summary.failed, total: summary.total },
  };
}
