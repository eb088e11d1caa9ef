// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';

import { i18n } from '../../../../i18n';
import { ThemeProvider } from '../../../../theme';
import { ChatHeader, type ChatHeaderProps } from './ChatHeader';

beforeAll(async () => {
  await i18n.changeLanguage('en-US');
});
afterEach(cleanup);

const base: ChatHeaderProps = {
  title: 'Disk pressure on db-2',
  canOpenAttachmentModal: true,
  onOpenAttachmentModal: () => undefined,
  isTaskInsightOpen: false,
  onToggleTaskInsight: () => undefined,
};

function show(patch: Partial<ChatHeaderProps>) {
  return render(
    <ThemeProvider>
      <ChatHeader {...base} {...patch} />
    </ThemeProvider>,
  );
}

describe('ChatHeader', () => {
  it.each([
    ['a succeeded run', { summary: { status: 'succeeded' as const, taskTitle: 'Nightly check' }, isLoading: false }, 'Succeeded', 'success', undefined],
    ['a run still loading', { isLoading: true }, '...', 'neutral', undefined],
    ['a run without its task', { isLoading: false, error: 'missing-context' as const }, 'Not available', 'neutral', 'Scheduled task context is missing, so the run summary is unavailable'],
    ['a skipped run', { summary: { status: 'skipped' as const, taskTitle: 'Nightly check' }, isLoading: false }, 'Skipped', 'neutral', undefined],
  ])('frames %s', (_name, scheduled, text, tone, hint) => {
    const { container } = show({ scheduled: { ...scheduled, onBack: () => undefined } });
    const pill = container.querySelector('.chat-playground-page__scheduled-status') as HTMLElement;
    expect(pill.textContent).toBe(text);
    expect(pill.className).toContain(`--${tone}`);
    expect(pill.getAttribute('title') ?? undefined).toBe(hint);
    expect(container.querySelector('header')?.className).toContain('--scheduled-session');
  });

  it.each([
    ['ready', false, 'Complete task', false],
    ['closing', false, 'Completing...', true],
    ['completed', false, 'Task completed', true],
    ['ready', true, 'Complete task', true],
  ] as const)('a %s task (not allowed: %s) shows "%s"', (state, notAllowed, label, disabled) => {
    const { getByRole } = show({ closeTask: { state, disabled: notAllowed, onOpen: () => undefined } });
    const button = getByRole('button', { name: label });
    expect((button as HTMLButtonElement).disabled).toBe(disabled);
  });

  it('offers editing only for an editable task and the beta pill for the bot main session', () => {
    expect(show({ onOpenTaskEditModal: () => undefined, isBotMainSession: true }).queryByRole('button', { name: 'Edit task' })).not.toBeNull();
    cleanup();
    const bot = show({ isBotMainSession: true });
    expect(bot.queryByRole('button', { name: 'Edit task' })).toBeNull();
    expect(bot.getByText('Beta')).toBeTruthy();
  });

  it('names the insight toggle by what it will do and marks it pressed while open', () => {
    const { getByRole } = show({ isTaskInsightOpen: true });
    expect(getByRole('button', { name: 'Hide insights' }).getAttribute('aria-pressed')).toBe('true');
  });
});
