import type { ContentNode, OutputAnswerState, OutputRound, PreSearchPlan, ToolCallNode } from '../../../chat';

export type RoundItem =
  | { kind: 'document'; key: string; nodes: ContentNode[] }
  | { kind: 'plan'; key: string; plan: PreSearchPlan };

export interface ProcessRound {
  key: string;
  answerMessageUuid: string;
  round: number;
  attempt: number;
  preview?: OutputAnswerState;
  output?: OutputRound;
  items: RoundItem[];
  active: boolean;
  hasActiveTool: boolean;
}

export interface ProcessLayout {
  listedPlans: PreSearchPlan[];
  remainder: ContentNode[];
  rounds: ProcessRound[];
}

interface Bucket {
  answerMessageUuid: string;
  round: number;
  attempt: number;
  calls: ToolCallNode[];
  plans: PreSearchPlan[];
  preview?: OutputAnswerState;
  output?: OutputRound;
}

const keyOf = (answer: string, round: number, attempt: number) => `${answer}:${round}:${attempt}`;

/** Whether a reasoning message draws its work as output rounds rather than as a plain document. */
export function usesProcessRounds(nodes: readonly ContentNode[], previews: readonly OutputAnswerState[], plans: readonly PreSearchPlan[], retries: number): boolean {
  return (
    previews.length > 0 ||
    retries > 0 ||
    plans.some((plan) => !plan.subagentId) ||
    nodes.some((node) => node.type === 'tool_call' && node.outputSource !== undefined)
  );
}

function itemsOf(bucket: Bucket): RoundItem[] {
  const items: RoundItem[] = [];
  const output = bucket.output;
  if (output && output.phase === 'commentary' && output.content.trim() && !output.contentOwnedByTool) {
    items.push({ kind: 'document', key: `${keyOf(bucket.answerMessageUuid, bucket.round, bucket.attempt)}:commentary`, nodes: [{ type: 'markdown', text: output.content }] });
  }
  const groups = new Map<string, ToolCallNode[]>();
  bucket.calls.forEach((call, index) => {
    const id = call.toolCallBatchId?.trim() || `single-${index}`;
    groups.set(id, [...(groups.get(id) ?? []), call]);
  });
  let pending: ContentNode[] = [];
  const plans = [...bucket.plans].sort((a, b) => (a.toolCallBatchIndex ?? 0) - (b.toolCallBatchIndex ?? 0));
  const flush = (key: string) => {
    if (pending.length > 0) items.push({ kind: 'document', key, nodes: pending });
    pending = [];
  };
  for (const [batch, calls] of groups) {
    const ordered = [...calls].sort((a, b) => (a.toolCallBatchIndex ?? Infinity) - (b.toolCallBatchIndex ?? Infinity));
    for (const call of ordered) {
      const plan = plans.find((entry) => entry.toolCallBatchId === batch && (entry.toolCallBatchIndex ?? 0) <= (call.toolCallBatchIndex ?? 0));
      if (plan) {
        flush(`${batch}:before-${plan.eventUuid}`);
        items.push({ kind: 'plan', key: `plan-${plan.eventUuid}`, plan });
        plans.splice(plans.indexOf(plan), 1);
      }
      if (call.progressFeedback?.trim()) pending.push({ type: 'paragraph', text: call.progressFeedback });
      if (call.commentary?.trim()) pending.push({ type: 'markdown', text: call.commentary });
      pending.push(call);
    }
    flush(`${batch}:${ordered[0]?.toolCallId ?? ''}`);
  }
  for (const plan of plans) items.push({ kind: 'plan', key: `plan-${plan.eventUuid}`, plan });
  return items;
}

/**
 * Sorts a reasoning message's work into the output rounds it happened in: tool calls by the
 * answer, round and attempt that produced them, the live rounds of each preview, and the
 * research plans of their batch; everything else stays in a remainder document.
 */
export function layoutProcessRounds(nodes: readonly ContentNode[], previews: readonly OutputAnswerState[], plans: readonly PreSearchPlan[]): ProcessLayout {
  const buckets = new Map<string, Bucket>();
  const answerOrder: string[] = [];
  const bucket = (answer: string, round: number, attempt: number): Bucket => {
    if (!answerOrder.includes(answer)) answerOrder.push(answer);
    const key = keyOf(answer, round, attempt);
    let found = buckets.get(key);
    if (!found) {
      found = { answerMessageUuid: answer, round, attempt, calls: [], plans: [] };
      buckets.set(key, found);
    }
    return found;
  };
  const remainder: ContentNode[] = [];
  for (const node of nodes) {
    if (node.type === 'tool_call' && node.outputSource) bucket(node.outputSource.answerMessageUuid, node.outputSource.round, node.outputSource.attempt).calls.push(node);
    else remainder.push(node);
  }
  for (const preview of previews) {
    for (const output of preview.rounds) {
      if (output.ended) continue;
      const target = bucket(preview.answerMessageUuid, output.round, output.attempt);
      target.preview = preview;
      target.output = output;
    }
  }
  const listedPlans: PreSearchPlan[] = [];
  for (const plan of plans) {
    if (plan.subagentId) continue;
    if (plan.outputSource && plan.toolCallBatchId && plan.toolCallBatchIndex !== undefined) {
      bucket(plan.outputSource.answerMessageUuid, plan.outputSource.round, plan.outputSource.attempt).plans.push(plan);
    } else {
      listedPlans.push(plan);
    }
  }
  const rounds = [...buckets.values()]
    .sort((a, b) => answerOrder.indexOf(a.answerMessageUuid) - answerOrder.indexOf(b.answerMessageUuid) || a.round - b.round || a.attempt - b.attempt)
    .map((entry): ProcessRound => {
      const items = itemsOf(entry);
      const preview = entry.preview;
      const last = preview?.rounds[preview.rounds.length - 1];
      const active =
        !!preview && !preview.frozen && !preview.committed && last === entry.output && entry.output?.phase === 'pending' && entry.calls.length === 0 && entry.plans.length === 0;
      const hasActiveTool = entry.calls.some((call) => call.status === 'active' || call.status === 'pending' || call.approval?.state === 'pending');
      return { key: keyOf(entry.answerMessageUuid, entry.round, entry.attempt), answerMessageUuid: entry.answerMessageUuid, round: entry.round, attempt: entry.attempt, preview, output: entry.output, items, active, hasActiveTool };
    })
    .filter((round) => round.items.length > 0 || !!round.output?.thinking.trim());
  return { listedPlans, remainder, rounds };
}

/** Rounds that stay visible with the history folded: the last three, and any still working. */
export function visibleRounds(rounds: readonly ProcessRound[]): { shown: ProcessRound[]; hidden: number } {
  const cut = Math.max(0, rounds.length - 3);
  const shown = rounds.filter((round, index) => index >= cut || round.active || round.hasActiveTool);
  return { shown, hidden: rounds.length - shown.length };
}
