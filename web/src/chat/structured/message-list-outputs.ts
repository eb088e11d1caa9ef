import type { ChatMessage } from '../messages/chat-message';
import { emptyDocument } from '../messages/content-document';
import { mergeSubagentRun, type SubagentRun } from '../notices/subagents';
import { reasoningMessageId } from '../tools/reasoning-builder';
import { mergeA2aCalls, type A2aCall } from './a2a-calls';
import { mergePreSearchPlans, type PreSearchPlan } from './pre-search';

/** Gives a pre-search plan to the reasoning message of its request and author, or a new one. */
export function attachPreSearchPlan(messages: readonly ChatMessage[], plan: PreSearchPlan): ChatMessage[] {
  const index = messages.findIndex(
    (message) => message.presentation === 'reasoning' && message.replyToMessageId === plan.requestMessageUuid && message.authorId === plan.authorId,
  );
  if (index >= 0) {
    const target = messages[index] as ChatMessage;
    const next = [...messages];
    next[index] = { ...target, preSearchPlans: mergePreSearchPlans(target.preSearchPlans ?? [], plan) };
    return next;
  }
  const created = plan.createdAt ? new Date(plan.createdAt) : new Date(0);
  return [
    ...messages,
    {
      id: `pre-search:${JSON.stringify([plan.sessionUuid, plan.requestMessageUuid, plan.authorId])}`,
      authorId: plan.authorId,
      content: emptyDocument(),
      createdAt: Number.isFinite(created.getTime()) ? created : new Date(0),
      presentation: 'reasoning',
      replyToMessageId: plan.requestMessageUuid,
      status: 'sent',
      preSearchPlans: [plan],
    },
  ];
}

/**
 * Puts each source message's agent-to-agent calls on the summary that answers it, else on its
 * reasoning message; calls without such a message are not shown.
 */
export function distributeA2aCalls(messages: readonly ChatMessage[], extra: readonly A2aCall[] = []): ChatMessage[] {
  const bySource = new Map<string, A2aCall[]>();
  const gather = (calls: readonly A2aCall[]) => {
    for (const call of calls) bySource.set(call.sourceMessageUuid, mergeA2aCalls(bySource.get(call.sourceMessageUuid) ?? [], [call]));
  };
  gather(extra);
  for (const message of messages) gather(message.a2aCalls ?? []);
  const stripped: ChatMessage[] = messages.map((message) => {
    if (!message.a2aCalls) return message;
    const { a2aCalls: _calls, ...rest } = message;
    return rest;
  });
  for (const [source, calls] of bySource) {
    const summary = stripped.findIndex((message) => message.presentation === 'summary' && message.replyToMessageId === source);
    const reasoning = stripped.findIndex((message) => message.presentation === 'reasoning' && message.replyToMessageId === source);
    const index = summary >= 0 ? summary : reasoning;
    if (index >= 0) stripped[index] = { ...(stripped[index] as ChatMessage), a2aCalls: calls };
  }
  return stripped;
}

/** Two subagent lists joined by id and parent, the winning run keeping every progress it knew. */
export function mergeSubagentLists(a: readonly SubagentRun[], b: readonly SubagentRun[]): SubagentRun[] {
  const result = [...a];
  for (const incoming of b) {
    const index = result.findIndex((run) => run.id === incoming.id && run.parentMessageUuid === incoming.parentMessageUuid);
    if (index < 0) {
      result.push(incoming);
      continue;
    }
    const known = result[index] as SubagentRun;
    const winner = mergeSubagentRun(known, incoming);
    const loser = winner === known ? incoming : known;
    if (loser.attemptId !== undefined && winner.attemptId !== undefined && loser.attemptId !== winner.attemptId) {
      result[index] = winner;
      continue;
    }
    const superseded = [...new Set([...(winner.supersededProgressIds ?? []), ...(loser.supersededProgressIds ?? [])])];
    const knownIds = [...new Set([...(winner.knownProgressIds ?? []), ...(loser.knownProgressIds ?? [])])];
    const candidates = [winner.progress, loser.progress].filter(
      (progress): progress is NonNullable<SubagentRun['progress']> => progress !== undefined && !superseded.includes(progress.id),
    );
    candidates.sort((x, y) => Date.parse(y.createdAt ?? '') - Date.parse(x.createdAt ?? '') || 0);
    const merged: SubagentRun = { ...winner };
    if (knownIds.length > 0) merged.knownProgressIds = knownIds;
    if (superseded.length > 0) merged.supersededProgressIds = superseded;
    if (candidates[0]) merged.progress = candidates[0];
    else delete merged.progress;
    result[index] = merged;
  }
  return result;
}

/** Folds the reasoning builder's message into another reasoning message of the same request and author. */
export function foldBuilderReasoning(messages: readonly ChatMessage[]): ChatMessage[] {
  let result = [...messages];
  for (const builder of messages) {
    if (builder.presentation !== 'reasoning' || !builder.replyToMessageId || builder.id !== reasoningMessageId(builder.replyToMessageId)) continue;
    if (!builder.subagents?.length) continue;
    const targetIndex = result.findIndex(
      (message) =>
        message !== builder &&
        message.presentation === 'reasoning' &&
        message.replyToMessageId === builder.replyToMessageId &&
        message.authorId === builder.authorId,
    );
    if (targetIndex < 0) continue;
    const target = result[targetIndex] as ChatMessage;
    const plans = (builder.preSearchPlans ?? []).reduce((list, plan) => mergePreSearchPlans(list, plan), target.preSearchPlans ?? []);
    const merged: ChatMessage = {
      ...target,
      subagents: mergeSubagentLists(target.subagents ?? [], builder.subagents),
      ...(plans.length > 0 ? { preSearchPlans: plans } : {}),
    };
    result[targetIndex] = merged;
    result = result.filter((message) => message !== builder);
  }
  return result;
}
