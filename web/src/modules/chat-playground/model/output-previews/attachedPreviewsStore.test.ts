import { describe, expect, it, vi } from 'vitest';

import type { OutputAnswerState } from '../../../../chat';
import { AttachedPreviewsStore } from './attachedPreviewsStore';

const answer = (key: string) => ({ key }) as unknown as OutputAnswerState;

describe('AttachedPreviewsStore', () => {
  it('reads by message and side, empty when nothing is attached', () => {
    const store = new AttachedPreviewsStore();
    const a = answer('a');
    store.set(new Map([['m1', { before: [a], after: [] }]]));
    expect(store.read('m1', 'before')).toEqual([a]);
    expect(store.read('m1', 'after')).toEqual([]);
    expect(store.read('m2', 'after')).toEqual([]);
  });

  it('keeps unchanged lists, replaces changed ones, and notifies once per set', () => {
    const store = new AttachedPreviewsStore();
    const listener = vi.fn();
    store.subscribe(listener);
    const a = answer('a');
    const b = answer('b');
    store.set(new Map([['m1', { before: [a], after: [] }], ['m2', { before: [], after: [b] }]]));
    store.notify();
    const m1 = store.read('m1', 'before');
    const m2 = store.read('m2', 'after');
    const b2 = answer('b');
    store.set(new Map([['m1', { before: [a], after: [] }], ['m2', { before: [], after: [b2] }]]));
    expect(store.read('m1', 'before')).toBe(m1);
    expect(store.read('m2', 'after')).not.toBe(m2);
    expect(store.read('m2', 'after')).toEqual([b2]);
    store.notify();
    store.notify();
    expect(listener).toHaveBeenCalledTimes(2);
  });

  it('stops telling a reader that left', () => {
    const store = new AttachedPreviewsStore();
    const listener = vi.fn();
    const leave = store.subscribe(listener);
    leave();
    store.set(new Map([['m1', { before: [answer('a')], after: [] }]]));
    store.notify();
    expect(listener).not.toHaveBeenCalled();
  });
});
