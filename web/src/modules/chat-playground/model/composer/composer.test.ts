import { describe, expect, it } from 'vitest';

import { checkAttachmentLimits } from './attachmentLimits';
import { isSubmitKey, queuePreviewText, sendButtonMode } from './composerKeys';
import { buildComposerPayload, requestedSkillsOf } from './composerPayload';
import { buildMentionVocabulary, insertMention, scanMentionTokens, wholeTokenDelete, type MentionParticipant } from './mentionScanner';

const alice: MentionParticipant = { id: 'user:alice', type: 'member', name: 'Alice', title: 'Alice', mentionKey: 'alice' };
const ops: MentionParticipant = { id: 'agent:ops-1', agentUuid: 'ops-1', type: 'skill', name: 'Ops Bot', title: 'Ops Bot', mentionKey: 'ops-bot' };
const deploy: MentionParticipant = { id: 'skill-uuid-1', type: 'skill', name: 'Deploy', title: 'Deploy', mentionKey: 'deploy', alias: 'deploy', canonicalSkillName: 'deploy-service' };
const review: MentionParticipant = { id: 'skill-uuid-2', type: 'skill', name: 'Review', title: 'Review', mentionKey: 'review', canonicalSkillName: 'code-review' };
const vocabulary = buildMentionVocabulary({ slashParticipants: [deploy, review], mentionParticipants: [alice, ops], showMentions: true });

describe('mention scanner', () => {
  it.each([
    { text: '@Alice, please look', tokens: ['@alice'] },
    { text: 'x@Alice hi', tokens: [] },
    { text: 'and/deploy now', tokens: [] },
    { text: 'ping @Ops Bot now', tokens: ['@ops bot'] },
    { text: '@Alicexyz', tokens: [] },
    { text: '(@alice) /deploy', tokens: ['@alice', '/deploy'] },
    { text: '😀😀 @Alice', tokens: ['@alice'] },
  ])('$text', ({ text, tokens }) => {
    expect(scanMentionTokens(text, vocabulary).map((token) => `${token.trigger}${token.entry.word}`)).toEqual(tokens);
  });

  it('counts offsets in UTF-16 code units', () => {
    const [token] = scanMentionTokens('😀 @Alice', vocabulary);
    expect(token).toMatchObject({ start: 3, end: 9 });
  });

  it.each([
    { name: 'backspace after the token and its blank', text: 'hi @Alice there', caret: 10, key: 'Backspace' as const, result: { text: 'hi there', caret: 3 } },
    { name: 'backspace inside the token', text: 'hi @Alice', caret: 6, key: 'Backspace' as const, result: { text: 'hi ', caret: 3 } },
    { name: 'delete at the token start', text: '@Alice x', caret: 0, key: 'Delete' as const, result: { text: 'x', caret: 0 } },
    { name: 'backspace elsewhere', text: 'hi @Alice there', caret: 14, key: 'Backspace' as const, result: null },
  ])('whole-token delete: $name', ({ text, caret, key, result }) => {
    expect(wholeTokenDelete(text, caret, key, scanMentionTokens(text, vocabulary))).toEqual(result);
  });

  it('absorbs a blank that already follows the query', () => {
    expect(insertMention('hi @al there', { start: 3, end: 6 }, '@Alice')).toEqual({ text: 'hi @Alice there', caret: 10 });
  });
});

describe('payload', () => {
  it('builds skill spans in order with trimmed task text', () => {
    const text = '/deploy the api, ；/review  the   diff。';
    expect(requestedSkillsOf(text, scanMentionTokens(text, vocabulary))).toEqual([
      { order: 1, skillName: 'deploy-service', skillAlias: 'deploy', taskSpanText: 'the api' },
      { order: 2, skillName: 'code-review', skillAlias: 'Review', taskSpanText: 'the diff' },
    ]);
  });

  it('maps mentions to entities on the trimmed text', () => {
    const text = '  @Ops Bot and @Alice: go ';
    const payload = buildComposerPayload({ text, tokens: scanMentionTokens(text, vocabulary), attachments: [], planMode: true, withModelConfig: true, modelIntelligence: 'pro' });
    expect(payload.text).toBe('@Ops Bot and @Alice: go');
    expect(payload.mentionEntities).toEqual([
      { entityType: 'mention', targetId: 'ops-1', targetKind: 'agent', startUtf16: 0, endUtf16: 8 },
      { entityType: 'mention', targetId: 'user:alice', targetKind: 'user', startUtf16: 13, endUtf16: 19 },
    ]);
    expect(payload.mentionedTargetIds).toEqual(['agent:ops-1', 'user:alice']);
    expect(payload.targetSkillId).toBe('agent:ops-1');
    expect(payload.planMode).toBe('plan');
    expect(payload.model_config).toEqual({ model: 'auto:advanced' });
  });
});

describe('attachment limits', () => {
  const image = (size: number) => ({ size, type: 'image/png' });
  const MB = 1_000_000;
  it.each([
    { name: '21st image', existing: Array.from({ length: 20 }, () => image(1_000)), incoming: [image(1_000)], accepted: 0, refusals: ['attachmentTooManyImages'] },
    { name: '6 MB image refused, 6 MB pdf accepted', existing: [], incoming: [image(6 * MB), { size: 6 * MB, type: 'application/pdf' }], accepted: 1, refusals: ['attachmentImageTooLarge'] },
    { name: 'images over 20 MiB together', existing: [image(5 * MB), image(5 * MB), image(5 * MB), image(5 * MB)], incoming: [image(2 * MB)], accepted: 0, refusals: ['attachmentImagesTotalTooLarge'] },
    { name: 'empty and oversized files', existing: [], incoming: [{ size: 0, type: '' }, { size: 40 * MB, type: 'application/zip' }, { size: 0, type: 'text/plain' }], accepted: 0, refusals: ['attachmentEmpty', 'attachmentTooLarge'] },
  ])('$name', ({ existing, incoming, accepted, refusals }) => {
    const result = checkAttachmentLimits(existing, incoming);
    expect(result.accepted).toHaveLength(accepted);
    expect(result.refusals).toEqual(refusals);
  });
});

describe('submit keys', () => {
  const base = { key: 'Enter', shiftKey: false, metaKey: false, ctrlKey: false, isComposing: false, lastTypedAt: undefined, now: 1_000 };
  it.each([
    { name: 'workspace Enter', input: { ...base, variant: 'workspace' as const }, sends: true },
    { name: 'workspace Shift+Enter', input: { ...base, shiftKey: true, variant: 'workspace' as const }, sends: false },
    { name: 'workspace Enter during composition', input: { ...base, isComposing: true, variant: 'workspace' as const }, sends: false },
    { name: 'workspace Enter 10 ms after typing', input: { ...base, lastTypedAt: 990, variant: 'workspace' as const }, sends: false },
    { name: 'workspace Enter 32 ms after typing', input: { ...base, lastTypedAt: 968, variant: 'workspace' as const }, sends: true },
    { name: 'default Enter', input: { ...base, variant: 'default' as const }, sends: false },
    { name: 'default Ctrl+Enter', input: { ...base, ctrlKey: true, variant: 'default' as const }, sends: true },
    { name: 'default Cmd+Enter composing', input: { ...base, metaKey: true, isComposing: true, variant: 'default' as const }, sends: false },
  ])('$name', ({ input, sends }) => {
    expect(isSubmitKey(input)).toBe(sends);
  });

  it.each([
    { running: true, canStop: true, queue: true, content: true, mode: 'enqueue' },
    { running: true, canStop: true, queue: true, content: false, mode: 'stop' },
    { running: true, canStop: false, queue: false, content: true, mode: 'send' },
    { running: false, canStop: true, queue: true, content: true, mode: 'send' },
  ])('button mode $mode', ({ running, canStop, queue, content, mode }) => {
    expect(sendButtonMode({ isTaskRunning: running, canStop, allowQueuedMessages: queue, hasContent: content, clearDraftOnSubmit: false })).toBe(mode);
  });

  it('previews queued text on one line of at most 72 characters', () => {
    expect(queuePreviewText('  a\n\n b  ')).toBe('a b');
    expect(queuePreviewText('x'.repeat(80))).toBe(`${'x'.repeat(72)}...`);
  });
});
