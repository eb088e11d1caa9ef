import { describe, expect, it } from 'vitest';

import { documentOf, type ChatMessage } from '../../../chat';
import { localTaskCloseDividerId, placeTaskCloseDivider } from './taskCloseDivider';

const at = (minute: number) => new Date(Date.UTC(2026, 2, 1, 10, minute));
const m = (id: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({ id, authorId: 'agent:a', content: documentOf(), createdAt: at(0), ...extra });
const divider = (id: string) => m(id, { authorId: 'system:task-close', presentation: 'divider' });
const ids = (list: readonly ChatMessage[]) => list.map((message) => message.id);

describe('placeTaskCloseDivider', () => {
  it.each<[string, ChatMessage[], string[]]>([
    [
      'a server divider goes before the reasoning of its summary',
      [m('q'), m('r', { presentation: 'reasoning', replyToMessageId: 'q' }), m('sum', { presentation: 'summary', replyToMessageId: 'q' }), divider('sum-divider')],
      ['q', 'sum-divider', 'r', 'sum'],
    ],
    [
      'the server divider wins over the local one',
      [divider(localTaskCloseDividerId('s 1')), m('a'), m('sum', { presentation: 'summary' }), divider('sum-divider')],
      ['a', 'sum-divider', 'sum'],
    ],
    ['without one, a new divider goes before the closing request', [m('a'), m('close-summary-1', { authorId: 'user:u' }), m('b', { presentation: 'summary', replyToMessageId: 'close-summary-1' })], ['a', 'chat-stream-local-task-close-divider-s_1', 'close-summary-1', 'b']],
    ['without anything to place it by, at the end', [m('a'), m('b')], ['a', 'b', 'chat-stream-local-task-close-divider-s_1']],
  ])('%s', (_name, list, expected) => {
    const placed = placeTaskCloseDivider(list, { sessionUuid: 's 1', label: 'Task completed' });
    expect(ids(placed)).toEqual(expected);
    expect(placed.filter((message) => message.presentation === 'divider')).toHaveLength(1);
  });
});
