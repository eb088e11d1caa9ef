// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { applyLocale } from '../../../../i18n';
import { FileDropOverlay } from './FileDropOverlay';

function drag(type: string, types: string[], files: File[] = []) {
  const event = new Event(type, { bubbles: true, cancelable: true }) as DragEvent;
  Object.defineProperty(event, 'dataTransfer', { value: { types, files, dropEffect: 'none' } });
  act(() => {
    window.dispatchEvent(event);
  });
  return event;
}

function Panel({ hidden = false, onFiles }: { hidden?: boolean; onFiles: (files: File[]) => void }) {
  const ref = useRef<HTMLDivElement | null>(null);
  return (
    <div aria-hidden={hidden ? 'true' : undefined}>
      <div ref={ref}>composer</div>
      <FileDropOverlay anchorRef={ref} onFiles={onFiles} />
    </div>
  );
}

beforeAll(async () => {
  await applyLocale('en-US');
});
afterEach(cleanup);

describe('file drop overlay', () => {
  it('shows for file drags, counts nested enters, and hands dropped files over', () => {
    const onFiles = vi.fn();
    render(<Panel onFiles={onFiles} />);
    drag('dragenter', ['Files']);
    drag('dragenter', ['Files']);
    drag('dragleave', ['Files']);
    expect(screen.getByRole('status').textContent).toContain('Drop files here to add them to the conversation');
    const file = new File(['x'], 'a.txt');
    expect(drag('dragover', ['Files']).defaultPrevented).toBe(true);
    drag('drop', ['Files'], [file]);
    expect(onFiles).toHaveBeenCalledWith([file]);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it.each([
    ['a text drag', false, ['text/plain']],
    ['a file drag while a dialog hides the panel', true, ['Files']],
  ])('ignores %s', (_name, hidden, types) => {
    render(<Panel hidden={hidden} onFiles={vi.fn()} />);
    drag('dragenter', types);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('hides when the window loses focus mid-drag', () => {
    render(<Panel onFiles={vi.fn()} />);
    drag('dragenter', ['Files']);
    act(() => {
      window.dispatchEvent(new Event('blur'));
    });
    expect(screen.queryByRole('status')).toBeNull();
  });
});
