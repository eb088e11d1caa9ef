import { describe, expect, it } from 'vitest';

import { BOT_DRAFT_LIMIT, BotDraftStore } from './botDraftStore';

const scope = (main: string) => ({ workspaceUuid: 'w', userUuid: 'u', agentUuid: 'a', botUuid: 'b', mainSessionUuid: main });

describe('bot composer drafts', () => {
  it('keeps at most the limit, dropping the draft touched longest ago', () => {
    const store = new BotDraftStore();
    store.enterScope('u', 't');
    const drafts = Array.from({ length: BOT_DRAFT_LIMIT + 1 }, (_, index) => store.composerDraft(scope(`m${index}`)));
    drafts.forEach((draft, index) => draft.write(`text ${index}`));
    expect(store.size).toBe(BOT_DRAFT_LIMIT);
    expect(drafts[0]?.read()).toBe('');
    expect(drafts[BOT_DRAFT_LIMIT]?.read()).toBe(`text ${BOT_DRAFT_LIMIT}`);
  });

  it('forgets every draft when the user or the token changes', () => {
    const store = new BotDraftStore();
    store.enterScope('u', 't');
    const draft = store.composerDraft(scope('m'));
    draft.write('secret plan');
    store.enterScope('u', 't');
    expect(draft.read()).toBe('secret plan');
    store.enterScope('u', 't2');
    expect(draft.read()).toBe('');
  });

  it('puts a sent draft back after a failed send only when nothing was typed since', () => {
    const store = new BotDraftStore();
    const draft = store.composerDraft(scope('m'));
    draft.write('hello');
    const restore = draft.beginSubmission();
    expect(draft.read()).toBe('');
    restore();
    expect(draft.read()).toBe('hello');
    const again = draft.beginSubmission();
    draft.write('newer');
    again();
    expect(draft.read()).toBe('newer');
  });
});
