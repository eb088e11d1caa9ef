import { describe, expect, it } from 'vitest';
import type { ChatMessage } from '../messages/chat-message';
import { emptyDocument } from '../messages/content-document';
import { formalBelongsToRequest, isRequestSummary, linkFormalToRequest } from '../messages/formal-binding';
import type { ReplyRun } from '../reply-runs/reply-run';
import { reasoningMessageId } from '../tools/reasoning-builder';
import type { A2aCall } from './a2a-calls';
import { distributeA2aCalls, foldBuilderReasoning } from './message-list-outputs';

const message = (patch: Partial<ChatMessage>): ChatMessage => ({ id: 'x', authorId: 'agent:a', content: emptyDocument(), createdAt: new Date(0), ...patch });
const run: ReplyRun = { id: 'run', requestMessageUuid: 'q', targetAgentUuid: 'a', status: 'completed', revision: 1, lastEventSequence: 1, queuedAt: '', answerMessageUuid: 'ans' };

describe('binding formal messages to a request', () => {
  it.each<[string, Partial<ChatMessage>, boolean, boolean]>([
    ['replies to the request', { replyToMessageId: 'q' }, true, true],
    ['names another request', { requestMessageId: 'other', replyToMessageId: 'q' }, false, true],
    ['its run belongs to the request', { replyRunId: 'run' }, true, false],
    ['a run of another request', { replyRunId: 'zzz' }, false, false],
    ['named as the run answer, without links', { id: 'ans' }, true, true],
    ['explicit reasoning', { hasExplicitPresentation: true, replyToMessageId: 'other' }, true, false],
  ])('%s', (_name, patch, belongs, summary) => {
    const formal = message(patch);
    expect(formalBelongsToRequest(formal, 'q', [run])).toBe(belongs);
    expect(isRequestSummary(formal, 'q', [run])).toBe(summary);
  });
  it('links a message of a known run to the request', () => {
    expect(linkFormalToRequest(message({ replyRunId: 'run' }), 'q', [run]).replyToMessageId).toBe('q');
  });
});

describe('message-list outputs', () => {
  const call: A2aCall = { callId: 'c', sourceMessageUuid: 'q', status: 'completed', target: 't', targetDisplayName: 'T' };
  it('calls go to the summary that answers their source, else its reasoning message', () => {
    const list = [message({ id: 'r', presentation: 'reasoning', replyToMessageId: 'q', a2aCalls: [call] }), message({ id: 's', presentation: 'summary', replyToMessageId: 'q' })];
    const distributed = distributeA2aCalls(list);
    expect(distributed[0]?.a2aCalls).toBeUndefined();
    expect(distributed[1]?.a2aCalls).toEqual([call]);
    expect(distributeA2aCalls([message({ id: 'u', a2aCalls: [{ ...call, sourceMessageUuid: 'none' }] })])[0]?.a2aCalls).toBeUndefined();
  });
  it('folds the builder message with subagents into the other reasoning message', () => {
    const subagent = { id: 's1', parentMessageUuid: 'q', status: 'running' as const };
    const list = [
      message({ id: 'live', presentation: 'reasoning', replyToMessageId: 'q' }),
      message({ id: reasoningMessageId('q'), presentation: 'reasoning', replyToMessageId: 'q', subagents: [subagent] }),
    ];
    const folded = foldBuilderReasoning(list);
    expect(folded.map((entry) => entry.id)).toEqual(['live']);
    expect(folded[0]?.subagents).toEqual([subagent]);
  });
});
