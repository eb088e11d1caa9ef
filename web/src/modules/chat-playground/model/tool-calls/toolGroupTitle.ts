import type { ToolCallNode } from '../../../../chat';
import { hasSensitiveLine } from '../sensitive/maskSensitiveLines';
import { describeToolCall, type CardTranslate } from './describeToolCall';
import { toolActionKind, toolDisplayStatus } from './toolActionKind';

const OBJECT_LIMIT = 96;

function objectText(detail: string): string | undefined {
  // A summary line has no "Show": a detail that may carry a credential is left out of it.
  if (!detail || detail.includes('\n') || hasSensitiveLine(detail)) return undefined;
  const collapsed = detail.replace(/\s+/g, ' ').trim();
  if (!collapsed) return undefined;
  return collapsed.length > OBJECT_LIMIT ? `${collapsed.slice(0, 95)}…` : collapsed;
}

/** The one-line summary of a group of tool calls. */
export function toolGroupTitle(items: readonly ToolCallNode[], t: CardTranslate): string {
  if (items.length === 0) return t('toolGroupCount', { count: 0 });
  if (items.length === 1) {
    const only = items[0] as ToolCallNode;
    const { label, detail } = describeToolCall(only, t);
    const object = objectText(detail);
    return object ? t('toolActionWithObject', { action: label, object }) : label;
  }
  const statuses = items.map(toolDisplayStatus);
  const countOf = (status: string) => statuses.filter((s) => s === status).length;
  const active = countOf('active');
  const awaiting = countOf('awaitingConfirmation');
  const failed = countOf('failed');
  const cancelled = countOf('cancelled');
  const repairs = countOf('repair_required');
  const count = items.length;
  let title: string;
  if (active > 0) {
    title = t('toolGroupRunning', { count: repairs > 0 ? active : count });
  } else if (awaiting > 0) {
    title = t('toolGroupAwaitingConfirmation', { count });
  } else if (countOf('pending') > 0) {
    title = t('toolGroupPending', { count });
  } else if (failed + cancelled + repairs > 0) {
    title = t('toolGroupCount', { count });
  } else {
    const kinds = new Set(items.map((item) => toolActionKind(item.toolName)));
    title = kinds.size === 1 ? t(`toolAction.${[...kinds][0] as string}.group`, { count }) : t('toolGroupCompleted', { count });
  }
  if (active > 0 && awaiting > 0) title = t('toolGroupWithWaiting', { label: title });
  if (failed > 0) title = t('toolGroupWithFailures', { label: title, count: failed });
  if (cancelled > 0) title = t('toolGroupWithStopped', { label: title, count: cancelled });
  if (repairs > 0) title = t('toolGroupWithRepairs', { label: title, count: repairs });
  return title;
}
