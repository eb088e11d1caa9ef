// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import type { TaskInsightItem } from '../../../../chat';
import { i18n } from '../../../../i18n';
import { ThemeProvider } from '../../../../theme';
import { TaskInsightPanel } from './TaskInsightPanel';

beforeAll(async () => {
  await i18n.changeLanguage('en-US');
});
afterEach(cleanup);

function items(count: number, patch: Partial<TaskInsightItem> = {}): TaskInsightItem[] {
  return Array.from({ length: count }, (_, index) => ({
    id: `i${index}`,
    key: `event-${index}:i${index}:0`,
    type: 'evidence',
    status: 'active',
    text: `Finding ${index}`,
    messageRefs: [{ messageUuid: `msg-${index}`, role: 'source' }],
    createdAt: new Date(2026, 2, 4, 10, index),
    ...patch,
  }));
}

function show(list: TaskInsightItem[], onFocusMessage = vi.fn()) {
  const view = render(
    <ThemeProvider>
      <TaskInsightPanel items={list} isCollapsed={false} isLoading={false} hasError={false} onCollapse={() => undefined} onFocusMessage={onFocusMessage} />
    </ThemeProvider>,
  );
  return { ...view, onFocusMessage };
}

describe('TaskInsightPanel', () => {
  it.each([
    [20, null],
    [21, 'true'],
  ])('%i insights: windowed %s', (count, windowed) => {
    const { container } = show(items(count));
    expect(container.querySelector('.chat-playground-page__task-insight-timeline')?.getAttribute('data-virtualized')).toBe(windowed);
  });

  it('jumps to the source message from the card, not from a link inside it', () => {
    const { container, getByText, onFocusMessage } = show(items(1, { text: 'See [the runbook](https://runbooks.example/disk)' }));
    fireEvent.click(getByText('the runbook'));
    expect(onFocusMessage).not.toHaveBeenCalled();
    fireEvent.click(container.querySelector('.chat-playground-page__task-insight-timeline-copy') as HTMLElement);
    expect(onFocusMessage).toHaveBeenCalledWith('msg-0');
  });

  it('says why it is empty', () => {
    const { getByText, rerender } = show([]);
    getByText('No task insights yet');
    rerender(
      <ThemeProvider>
        <TaskInsightPanel items={[]} isCollapsed={false} isLoading={false} hasError onCollapse={() => undefined} onFocusMessage={() => undefined} />
      </ThemeProvider>,
    );
    getByText('Failed to load task insights');
  });
});
