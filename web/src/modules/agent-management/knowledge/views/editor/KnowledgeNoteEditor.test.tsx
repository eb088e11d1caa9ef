// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { applyLocale } from '../../../../../i18n';
import { ThemeProvider } from '../../../../../theme';
import { KnowledgeNoteEditor, type KnowledgeNoteEditorHandle } from './KnowledgeNoteEditor';

vi.mock('../../api', () => ({ queryKnowledgeChart: () => new Promise(() => {}) }));

beforeAll(async () => {
  await applyLocale('en-US');
});
afterEach(cleanup);

const NOTE = '# Ops\r\n\r\nFirst paragraph\r\n\r\n```runbook\r\nversion: 1\r\nname: r\r\nsteps: [{ id: a, type: task, prompt: Go }]\r\n```\r\n\r\n<b>raw</b>\r\n';

function setup(overrides: Partial<Parameters<typeof KnowledgeNoteEditor>[0]> = {}) {
  const props = {
    value: NOTE,
    onChange: vi.fn(),
    onSave: vi.fn(),
    onBeginEdit: vi.fn(),
    onCompositionEnd: vi.fn(),
    title: 'Ops',
    migrated: false,
    workspace: 'ws',
    noteUUID: 'n1',
    isNew: false,
    readOnly: false,
    ...overrides,
  };
  const ref = createRef<KnowledgeNoteEditorHandle>();
  const view = render(
    <ThemeProvider>
      <KnowledgeNoteEditor ref={ref} {...props} />
    </ThemeProvider>,
  );
  const rich = () => view.container.querySelector('.ProseMirror') as HTMLElement;
  return { props, ref, view, rich };
}

describe('KnowledgeNoteEditor', () => {
  it('opens an existing note in the rich view with its blocks drawn and reports nothing untouched', () => {
    const { props, rich } = setup();
    expect(rich().textContent).toContain('First paragraph');
    expect(screen.getByText('Runbook')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Edit block source' })).toBeTruthy();
    fireEvent.mouseDown(screen.getByRole('tab', { name: 'Edit' }), { button: 0 });
    expect(props.onChange).not.toHaveBeenCalled();
  });

  it('opens a new note in the source tab', () => {
    setup({ isNew: true, value: '' });
    expect(screen.getByRole('textbox', { name: 'Markdown source' })).toBeTruthy();
  });

  it('saves on Ctrl+S, but only after a running composition ends', async () => {
    const { props, rich } = setup();
    fireEvent.keyDown(rich(), { key: 's', ctrlKey: true });
    expect(props.onSave).toHaveBeenCalledTimes(1);
    fireEvent.compositionStart(rich());
    fireEvent.keyDown(rich(), { key: 's', ctrlKey: true });
    expect(props.onSave).toHaveBeenCalledTimes(1);
    fireEvent.compositionEnd(rich());
    await act(() => new Promise((resolve) => setTimeout(resolve, 5)));
    expect(props.onCompositionEnd).toHaveBeenCalledWith(NOTE, true);
  });

  it('holds a tab switch until the composition ends', async () => {
    const { props, rich, ref } = setup();
    fireEvent.compositionStart(rich());
    expect(ref.current?.isComposing()).toBe(true);
    fireEvent.mouseDown(screen.getByRole('tab', { name: 'Edit' }), { button: 0 });
    expect(props.onBeginEdit).not.toHaveBeenCalled();
    fireEvent.compositionEnd(rich());
    await act(() => new Promise((resolve) => setTimeout(resolve, 5)));
    expect(props.onBeginEdit).toHaveBeenCalled();
  });

  it('does not save when focus leaves for one of the view\'s actions', () => {
    const { props, rich } = setup();
    const action = document.createElement('button');
    action.setAttribute('data-knowledge-action', '');
    document.body.append(action);
    fireEvent.blur(rich(), { relatedTarget: action });
    expect(props.onSave).not.toHaveBeenCalled();
    fireEvent.blur(rich(), { relatedTarget: document.body });
    expect(props.onSave).toHaveBeenCalledTimes(1);
    action.remove();
  });
});
