// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { ActionMenu } from './ActionMenu';
import { AlertDialog } from './AlertDialog';
import { copyText } from './clipboard';
import { Input } from './Input';
import { Select } from './Select';
import { Switch } from './Switch';
import { ToastProvider, useToast } from './ToastProvider';

afterEach(cleanup);

describe('kit controls', () => {
  it('shows the placeholder when the value matches no option', () => {
    render(
      <Select
        aria-label="pick"
        options={[{ value: 'a', label: 'Alpha' }]}
        value="zzz"
        onChange={() => {}}
        placeholder="Choose one"
      />,
    );
    expect(screen.getByRole('combobox', { name: 'pick' }).textContent).toContain('Choose one');
  });

  it('runs onConfirm and then onCancel once each with closeOnConfirm', () => {
    const calls: string[] = [];
    render(
      <AlertDialog
        open
        title="Delete?"
        confirmText="Delete"
        cancelText="Cancel"
        onConfirm={() => calls.push('confirm')}
        onCancel={() => calls.push('cancel')}
      />,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(calls).toEqual(['confirm', 'cancel']);
  });

  it('commits an input-method word once', () => {
    const commit = vi.fn();
    render(<Input aria-label="search" onValueCommit={commit} />);
    const input = screen.getByRole('textbox', { name: 'search' });
    fireEvent.compositionStart(input);
    fireEvent.change(input, { target: { value: 'ni' } });
    fireEvent.change(input, { target: { value: '你好' } });
    fireEvent.compositionEnd(input);
    fireEvent.change(input, { target: { value: '你好' } });
    expect(commit.mock.calls).toEqual([['你好']]);
  });

  it('lets an undecided switch choose true at its exact middle and report blocked attempts', () => {
    const onChange = vi.fn();
    const onBlocked = vi.fn();
    const { rerender } = render(<Switch checked={null} label="auto" onCheckedChange={onChange} />);
    const control = screen.getByRole('checkbox', { name: 'auto' });
    expect(control.getAttribute('aria-checked')).toBe('mixed');
    const track = control.querySelector('.ui-switch__track')!;
    track.getBoundingClientRect = () => ({ left: 10, width: 28, top: 0, height: 16, right: 38, bottom: 16, x: 10, y: 0, toJSON: () => ({}) });
    fireEvent.click(control, { clientX: 24, detail: 1 });
    fireEvent.keyDown(control, { key: 'ArrowLeft' });
    expect(onChange.mock.calls).toEqual([[true], [false]]);

    rerender(<Switch checked={false} label="auto" blocked onCheckedChange={onChange} onBlockedChange={onBlocked} />);
    fireEvent.click(screen.getByRole('switch', { name: 'auto' }));
    expect(onBlocked).toHaveBeenCalledWith(true);
    expect(onChange).toHaveBeenCalledTimes(2);
  });
});

describe('action menu in a clickable row', () => {
  it('opens without activating the row, and hands the trigger to the chosen item', async () => {
    const onRow = vi.fn();
    const onEdit = vi.fn();
    render(
      <div role="row" onClick={onRow} onKeyDown={onRow} onPointerDown={onRow}>
        <ActionMenu triggerLabel="More" items={[{ id: 'edit', label: 'Edit', onSelect: onEdit }]} />
      </div>,
    );
    const trigger = screen.getByRole('button', { name: 'More' });
    fireEvent.pointerDown(trigger, { button: 0, ctrlKey: false, pointerType: 'mouse' });
    fireEvent.click(trigger);
    fireEvent.keyDown(trigger, { key: 'Enter' });
    const item = await screen.findByRole('menuitem', { name: 'Edit' });
    fireEvent.click(item);
    expect(onEdit).toHaveBeenCalledWith(trigger);
    expect(onRow).not.toHaveBeenCalled();
  });
});

describe('copyText', () => {
  it('falls back to the copy command when the clipboard rejects, and reports its outcome', async () => {
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: () => Promise.reject(new Error('denied')) },
    });
    const exec = vi.fn(() => {
      const event = new Event('copy') as ClipboardEvent;
      Object.defineProperty(event, 'clipboardData', { value: { setData: vi.fn() } });
      document.dispatchEvent(event);
      return true;
    });
    document.execCommand = exec;
    await expect(copyText('hello')).resolves.toBe(true);
    document.execCommand = vi.fn(() => false);
    await expect(copyText('hello')).resolves.toBe(false);
  });
});

function Raise({ onReady }: { onReady: (push: ReturnType<typeof useToast>['pushToast']) => void }) {
  onReady(useToast().pushToast);
  return null;
}

describe('toasts', () => {
  it('shows only the latest toast for its own full duration', () => {
    vi.useFakeTimers();
    let push: ReturnType<typeof useToast>['pushToast'] = () => '';
    render(
      <ToastProvider>
        <Raise onReady={(p) => (push = p)} />
      </ToastProvider>,
    );
    act(() => {
      push({ title: 'first', tone: 'success' });
      push({ title: 'second', tone: 'error' });
    });
    expect(screen.queryByText('first')).toBeNull();
    expect(screen.getByText('second')).toBeTruthy();
    act(() => vi.advanceTimersByTime(4_999));
    expect(screen.getByText('second')).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByText('second')).toBeNull();
    vi.useRealTimers();
  });

  it('refuses use outside the provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Raise onReady={() => {}} />)).toThrow('useToast 必须在 ToastProvider 内使用');
  });
});
