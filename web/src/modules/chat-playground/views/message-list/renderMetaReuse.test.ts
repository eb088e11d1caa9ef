import { describe, expect, it } from 'vitest';

import { documentOf, paragraph, type ChatMessage } from '../../../../chat';
import { buildRenderMeta, fullTimeLabelOf, keepUnchangedMeta } from './renderMeta';

const message = (id: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({
  id,
  authorId: 'agent:a',
  content: documentOf(paragraph(`text of ${id}`)),
  createdAt: new Date(2026, 2, 1, 10),
  ...extra,
});

const context = (names: Record<string, string> = {}) => ({
  participants: Object.entries(names).map(([id, name]) => ({ id, name, title: name, mentionKey: name, type: 'skill' as const })),
  currentAuthorId: 'user:me',
  currentAuthorName: 'Me',
  translate: (key: string) => key,
  locale: 'en-US',
  canNavigateReply: true,
  now: new Date(2026, 2, 1, 12),
});

describe('keepUnchangedMeta', () => {
  it('keeps the earlier object of every message that draws the same, and only those', () => {
    const list = [message('a'), message('b', { replyToMessageId: 'a', authorId: 'user:me' })];
    const first = buildRenderMeta(list, context({ 'agent:a': 'Ops' }));
    const grown = buildRenderMeta([...list, message('c')], context({ 'agent:a': 'Ops' }));
    const kept = keepUnchangedMeta(first, grown);
    expect(kept.get('a')).toBe(first.get('a'));
    expect(kept.get('b')).toBe(first.get('b'));
    expect(kept.get('c')).toBe(grown.get('c'));
  });

  it.each([
    ['the author is renamed', [message('a')], [message('a')], { 'agent:a': 'Ops 2' }],
    ['the replied message changes its text', [message('a'), message('b', { replyToMessageId: 'a', authorId: 'user:me' })], [message('a', { content: documentOf(paragraph('edited')) }), message('b', { replyToMessageId: 'a', authorId: 'user:me' })], { 'agent:a': 'Ops' }],
    ['the time moves', [message('b', { replyToMessageId: 'a' })], [message('b', { replyToMessageId: 'a', createdAt: new Date(2026, 2, 1, 11) })], { 'agent:a': 'Ops' }],
  ])('takes the new object when %s', (_case, before, after, names) => {
    const first = buildRenderMeta(before, context({ 'agent:a': 'Ops' }));
    const next = buildRenderMeta(after, context(names));
    const kept = keepUnchangedMeta(first, next);
    const id = after.at(-1)?.id ?? '';
    expect(kept.get(id)).toBe(next.get(id));
    expect(kept.get(id)).not.toBe(first.get(id));
  });
});

describe('keepUnchangedMeta and avatars', () => {
  const withAvatar = (icon: string) => ({
    ...context(),
    participants: [{ id: 'agent:a', name: 'Ops', title: 'Ops', mentionKey: 'Ops', type: 'skill' as const, avatar: { type: 'preset' as const, icon } }],
  });

  it('keeps the object for the same avatar and takes the new one when the avatar changes', () => {
    const first = buildRenderMeta([message('a')], withAvatar('agent-1'));
    expect(keepUnchangedMeta(first, buildRenderMeta([message('a')], withAvatar('agent-1'))).get('a')).toBe(first.get('a'));
    const next = buildRenderMeta([message('a')], withAvatar('agent-2'));
    const drawn = next.get('a');
    expect(keepUnchangedMeta(first, next).get('a')).toBe(drawn);
    expect(drawn).not.toBe(first.get('a'));
  });
});

describe('fullTimeLabelOf', () => {
  it.each(['en-US', 'zh-CN'])('reads as toLocaleString in %s', (locale) => {
    for (const date of [new Date(2026, 2, 1, 10, 5, 7), new Date(2019, 11, 31, 23, 59, 59), new Date(2026, 0, 1, 0, 0, 0)]) {
      expect(fullTimeLabelOf(date, locale)).toBe(date.toLocaleString(locale));
    }
  });
});
