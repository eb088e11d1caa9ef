// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import type { ChatSendPayload } from '../../../../chat';
import { applyLocale } from '../../../../i18n';
import type { MentionParticipant } from '../../model/composer/mentionScanner';
import { Composer, type ComposerDraft } from './Composer';

const alice: MentionParticipant = { id: 'user:alice', type: 'member', name: 'Alice', title: 'Alice', mentionKey: 'alice' };
const ops: MentionParticipant = { id: 'agent:ops', agentUuid: 'ops', type: 'skill', name: 'Ops', title: 'Ops', mentionKey: 'ops' };

beforeAll(async () => {
  await applyLocale('en-US');
  globalThis.requestAnimationFrame ??= ((run: FrameRequestCallback) => setTimeout(() => run(0), 0)) as unknown as typeof requestAnimationFrame;
});
afterEach(cleanup);

function draftStore(initial = '') {
  let stored = initial;
  const draft: ComposerDraft = {
    key: 'd',
    read: () => stored,
    write: (text) => {
      stored = text;
    },
    beginSubmission: () => {
      const before = stored;
      return () => {
        stored = before;
      };
    },
  };
  return { draft, stored: () => stored };
}

const input = () => screen.getByRole('combobox', { name: /Describe your task/ });

async function type(text: string) {
  await act(async () => {
    fireEvent.change(input(), { target: { value: text, selectionStart: text.length, selectionEnd: text.length } });
  });
}

async function pressEnter() {
  await act(async () => {
    // The typing guard lets Enter send only after a short pause.
    await new Promise((resolve) => setTimeout(resolve, 40));
    fireEvent.keyDown(input(), { key: 'Enter' });
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

describe('Composer', () => {
  it.each([
    { name: 'answered false', answer: () => false },
    { name: 'rejected', answer: () => Promise.reject(new Error('down')) },
  ])('keeps the text and rolls the draft back when the send is $name', async ({ answer }) => {
    const { draft, stored } = draftStore('draft text');
    const onSendMessage = vi.fn(answer);
    render(<Composer variant="workspace" composerDraft={draft} onSendMessage={onSendMessage} clearDraftOnSubmit />);
    expect(input()).toHaveProperty('value', 'draft text');
    await type('ask @Alice now');
    await pressEnter();
    expect(onSendMessage).toHaveBeenCalledTimes(1);
    expect(input()).toHaveProperty('value', 'ask @Alice now');
    expect(stored()).toBe('ask @Alice now');
  });

  it('clears after an accepted send and hands over the trimmed text', async () => {
    const { draft, stored } = draftStore();
    const sent: ChatSendPayload[] = [];
    render(<Composer variant="workspace" composerDraft={draft} onSendMessage={(payload) => (sent.push(payload), true)} resolvedMentionParticipants={[alice, ops]} showMentionShortcut />);
    await type('  hello @Ops  ');
    await pressEnter();
    expect(sent[0]?.text).toBe('hello @Ops');
    expect(sent[0]?.targetSkillId).toBe('agent:ops');
    expect(input()).toHaveProperty('value', '');
    expect(stored()).toBe('');
  });

  it('opens the suggestions on "@", chooses with Enter, and does not send', async () => {
    const onSendMessage = vi.fn(() => true);
    render(<Composer variant="workspace" onSendMessage={onSendMessage} resolvedMentionParticipants={[alice, ops]} showMentionShortcut />);
    await type('hi @al');
    expect(screen.getByRole('option', { name: /Alice/ })).toBeTruthy();
    await act(async () => {
      fireEvent.keyDown(input(), { key: 'Enter' });
    });
    expect(onSendMessage).not.toHaveBeenCalled();
    expect(input()).toHaveProperty('value', 'hi @Alice ');
  });

  it('does not send Enter in the default variant, but Ctrl+Enter does', async () => {
    const onSendMessage = vi.fn(() => true);
    render(<Composer onSendMessage={onSendMessage} />);
    await type('report');
    await pressEnter();
    expect(onSendMessage).not.toHaveBeenCalled();
    await act(async () => {
      fireEvent.keyDown(input(), { key: 'Enter', ctrlKey: true });
    });
    expect(onSendMessage).toHaveBeenCalledTimes(1);
  });

  it('refuses a send while a disabled reason holds and shows the reason', async () => {
    const onSendMessage = vi.fn(() => true);
    render(<Composer variant="workspace" onSendMessage={onSendMessage} sendDisabledReason="Loading task information" />);
    await type('hello');
    await pressEnter();
    expect(onSendMessage).not.toHaveBeenCalled();
    expect(screen.getByRole('status').textContent).toBe('Loading task information');
  });
});
