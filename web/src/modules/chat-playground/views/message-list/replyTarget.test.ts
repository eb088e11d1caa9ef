import { describe, expect, it } from 'vitest';

import { replyTargetOf } from './replyTarget';

describe('replyTargetOf', () => {
  const aliases = { report: 'source' };
  it.each([
    ['a user reply', { replyToMessageId: 'q' }, false, undefined, 'q'],
    ['an agent answer', { replyToMessageId: 'q' }, true, undefined, undefined],
    ['a bot report named by an alias', { messageUuid: 'report' }, true, aliases, 'source'],
    ['an alias wins over the stored reply', { messageUuid: 'report', replyToMessageId: 'q' }, true, aliases, 'source'],
    ['an agent message without an alias', { messageUuid: 'other', replyToMessageId: 'q' }, true, aliases, undefined],
    ['a process message', { messageUuid: 'report', presentation: 'reasoning' as const }, true, aliases, undefined],
    ['an inherited key is no alias', { messageUuid: 'toString' }, true, aliases, undefined],
  ])('%s', (_name, message, isAgent, map, expected) => {
    expect(replyTargetOf(message, isAgent, map)).toBe(expected);
  });
});
