// @vitest-environment jsdom
import { renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { documentOf, paragraph, type ChatMessage, type ReplyRun } from '../../../../chat';
import { chatSnapshotCache } from '../../model/session-cache/chatCaches';
import { readSessionSnapshot, storeSessionSnapshot } from '../../model/session-cache/sessionSnapshots';
import { useStaleSnapshotRefresh } from './useStaleSnapshotRefresh';

const load = vi.hoisted(() => vi.fn());
vi.mock('../../../../chat/history', async (original) => ({ ...(await original<object>()), loadSessionMessages: load }));

const run = (status: ReplyRun['status'], revision: number): ReplyRun => ({ id: 'run-1', requestMessageUuid: 'q', targetAgentUuid: 'a', status, revision, lastEventSequence: revision, queuedAt: '2026-01-01T00:00:00Z' });
const message = (id: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({ id, messageUuid: id, authorId: 'agent:a', content: documentOf(paragraph(id)), createdAt: new Date(0), mentionedTargetIds: [], status: 'sent', ...extra });

afterEach(() => {
  chatSnapshotCache.clear();
  load.mockReset();
});

describe('useStaleSnapshotRefresh', () => {
  it('reads the first page once for another session whose cache shows an ended run as running, and updates its snapshot', async () => {
    storeSessionSnapshot(chatSnapshotCache, 'other', { hasMoreHistory: false, messages: [message('q', { authorId: 'user:me', createdAt: new Date(1_000) }), message('live', { presentation: 'reasoning', status: 'streaming', replyToMessageId: 'q', createdAt: new Date(1_500), replyRuns: [run('running', 1)] })], taskInsightItems: [] });
    storeSessionSnapshot(chatSnapshotCache, 'fresh', { hasMoreHistory: false, messages: [message('fine', { replyRuns: [run('completed', 2)] })], taskInsightItems: [] });
    load.mockResolvedValue({ messages: [message('q', { authorId: 'user:me', createdAt: new Date(1_000) }), message('answer', { presentation: 'summary', replyToMessageId: 'q', createdAt: new Date(2_000) })], hasMore: false, a2aCalls: [], submittedPlanInteractionKeys: [], taskInsights: [], replayEvents: [] });
    const snapshots = [
      { sessionUuid: 'shown', replyRuns: [{ id: 'run-9', status: 'completed', revision: 5, lastEventSequence: 5 }] },
      { sessionUuid: 'other', replyRuns: [{ id: 'run-1', status: 'completed', revision: 2, lastEventSequence: 2 }] },
      { sessionUuid: 'fresh', replyRuns: [{ id: 'run-1', status: 'completed', revision: 2, lastEventSequence: 2 }] },
    ];
    const hook = renderHook(({ list }) => useStaleSnapshotRefresh('shown', list), { initialProps: { list: snapshots } });
    await waitFor(() => expect(readSessionSnapshot(chatSnapshotCache, 'other')?.messages.map((entry) => entry.id)).toEqual(['q', 'answer']));
    expect(load).toHaveBeenCalledTimes(1);
    expect(load.mock.calls[0]?.[0]).toMatchObject({ sessionUuid: 'other', limit: 20, forceRefresh: true });
    // The same run set again asks for nothing more.
    hook.rerender({ list: [...snapshots] });
    expect(load).toHaveBeenCalledTimes(1);
  });
});
