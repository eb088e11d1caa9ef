import { describe, expect, it } from 'vitest';

import { documentOf, type ChatMessage, type ReplyRun } from '../../../../chat';
import { durationText, reasoningTitle } from './MessageItem';
import { replyPreviewText, resolveIdentity, timeLabelOf } from './renderMeta';

const t = (key: string, options?: Record<string, unknown>) => (options ? `${key}${JSON.stringify(options)}` : key);
const run = (overrides: Partial<ReplyRun>): ReplyRun => ({ id: 'r', requestMessageUuid: 'q', targetAgentUuid: 'a', status: 'completed', revision: 1, lastEventSequence: 1, queuedAt: '2026-03-01T10:00:00Z', ...overrides });
const reasoning = (overrides: Partial<ChatMessage>): ChatMessage => ({ id: 'm', authorId: 'agent:a', content: documentOf(), createdAt: new Date(0), presentation: 'reasoning', ...overrides });

describe('reasoning titles', () => {
  it.each<[number, string]>([
    [65_000, 'messageList.workspaceThinkingDurationMinutes{"minutes":1,"seconds":5}'],
    [300, 'messageList.workspaceThinkingDurationSeconds{"count":1}'],
  ])('%i ms reads %s', (ms, text) => {
    expect(durationText(ms, t)).toBe(text);
  });

  it.each<[string, Partial<ChatMessage>, string]>([
    ['finished with a run of 65 s', { status: 'sent', replyRuns: [run({ durationMs: 65_000 })] }, 'messageList.workspaceThinkingCompleteDuration'],
    ['waiting for approval', { status: 'streaming', replyRuns: [run({ status: 'waiting_approval' })] }, 'messageList.workspaceWaitingApproval'],
    ['recovering', { status: 'streaming', replyRuns: [run({ status: 'interrupted', reason: { code: 'agent_disconnected', source: 'control_plane' } })] }, 'messageList.workspaceConnectionRecovering'],
    ['cancelled', { status: 'cancelled' }, 'messageList.workspaceThinkingCancelled'],
    ['failed', { status: 'failed' }, 'messageList.workspaceThinkingFailed'],
    ['finished without timing', { status: 'sent' }, 'messageList.workspaceThinkingComplete'],
  ])('%s', (_name, message, key) => {
    expect(reasoningTitle(reasoning(message), t).startsWith(key)).toBe(true);
  });
});

describe('identity and previews', () => {
  const context = { participants: [{ id: 'agent:a1', type: 'skill' as const, agentUuid: 'a1', name: 'Ops', title: 'Ops', mentionKey: 'ops' }], currentAuthorId: 'user:me', currentAuthorName: 'Me', translate: t };
  it.each<[string, Partial<ChatMessage>, string]>([
    ['a system author', { authorId: 'system:task-close' }, 'messageList.identitySystemName'],
    ['a participant by agent uuid', { authorId: 'agent:a1' }, 'Ops'],
    ['the current user', { authorId: 'user:me' }, 'Me'],
    ['an unknown agent', { authorId: 'agent:zz' }, 'messageList.identityAgentName'],
    ['an unknown member', { authorId: 'user:zz' }, 'messageList.identityUserName'],
  ])('%s', (_name, message, name) => {
    expect(resolveIdentity({ id: 'x', authorId: 'user:x', content: documentOf(), createdAt: new Date(0), ...message }, context).name).toBe(name);
  });

  it('a reply preview falls back from text to attachment names to a placeholder', () => {
    const base = { id: 'x', authorId: 'user:x', createdAt: new Date(0) };
    expect(replyPreviewText({ ...base, content: documentOf({ type: 'paragraph', text: 'x'.repeat(130) }) }, t)).toHaveLength(121);
    expect(replyPreviewText({ ...base, content: documentOf(), attachments: [{ kind: 'internal_asset', assetUuid: 'a', type: 'image' }] }, t)).toBe('messageList.replyImage');
    expect(replyPreviewText({ ...base, content: documentOf() }, t)).toBe('messageList.replyOriginalMessage');
  });

  it('labels today by the time and yesterday by its word', () => {
    const now = new Date(2026, 2, 10, 12, 0);
    expect(timeLabelOf(new Date(2026, 2, 10, 9, 5), 'en-US', t, now)).toBe('09:05');
    expect(timeLabelOf(new Date(2026, 2, 9, 23, 59), 'en-US', t, now)).toBe('messageList.dayMarkerYesterday 23:59');
  });
});
