import { describe, expect, it } from 'vitest';

import { documentOf, paragraph, type ChatMessage, type OutputAnswerState } from '../../../../chat';
import { frozenAnswers, recoveredAnswers } from './outputRecovery';

const preview = (answer: string, frozen: boolean, committed: boolean): OutputAnswerState => ({
  key: `w:s:${answer}`,
  senderId: 'a1',
  answerMessageUuid: answer,
  replyToMessageUuid: 'q',
  rounds: [],
  frozen,
  committed,
});
const message = (uuid: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({
  id: `m-${uuid}`,
  messageUuid: uuid,
  authorId: 'agent:a1',
  content: documentOf(paragraph('done')),
  createdAt: new Date(0),
  mentionedTargetIds: [],
  status: 'sent',
  ...extra,
});

describe('frozenAnswers', () => {
  it.each([
    { name: 'a streaming answer', previews: [preview('ans', false, false)], messages: [], keys: [] },
    { name: 'a committed answer', previews: [preview('ans', true, true)], messages: [], keys: [] },
    { name: 'frozen without its message', previews: [preview('ans', true, false)], messages: [], keys: ['ans'] },
    { name: 'frozen, its message in the list', previews: [preview('ans', true, false)], messages: [message('ans')], keys: [] },
    { name: 'only a reasoning message of that id', previews: [preview('ans', true, false)], messages: [message('ans', { presentation: 'reasoning' })], keys: ['ans'] },
    { name: 'a message of another author', previews: [preview('ans', true, false)], messages: [message('ans', { authorId: 'agent:other' })], keys: ['ans'] },
  ])('$name', ({ previews, messages, keys }) => {
    expect(frozenAnswers(previews, messages).map((answer) => answer.answerMessageUuid)).toEqual(keys);
  });
});

describe('recoveredAnswers', () => {
  it('keeps the sent formal answers sought, by author without "agent:" and answer uuid', () => {
    const wanted = frozenAnswers([preview('ans', true, false)], []);
    const history = [message('ans'), message('ans', { id: 'other-author', authorId: 'agent:zz' }), message('older'), message('ans', { id: 'still-streaming', status: 'streaming' })];
    expect(recoveredAnswers(history, wanted).map((entry) => entry.id)).toEqual(['m-ans']);
  });
});
