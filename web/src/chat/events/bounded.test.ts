import { describe, expect, it } from 'vitest';
import { FencedSet, InsertionBoundedMap, LruMap } from './bounded';

describe('bounded containers', () => {
  it('a fenced set keeps the newest 256 keys; re-adding refreshes a key', () => {
    const set = new FencedSet<number>();
    for (let i = 0; i < 256; i += 1) set.add(i);
    set.add(0);
    set.add(256);
    expect(set.size).toBe(256);
    expect(set.has(0)).toBe(true);
    expect(set.has(1)).toBe(false);
  });
  it('an insertion-bounded map drops the first inserted entry even after updates', () => {
    const map = new InsertionBoundedMap<number, string>(2);
    map.set(1, 'a');
    map.set(2, 'b');
    map.set(1, 'a2');
    map.set(3, 'c');
    expect(map.get(1)).toBeUndefined();
    expect(map.get(2)).toBe('b');
  });
  it('an LRU map ages on touch, not on peek', () => {
    const map = new LruMap<string, number>(2);
    map.touch('a', () => 1);
    map.touch('b', () => 2);
    map.peek('a');
    map.touch('c', () => 3);
    expect(map.peek('a')).toBeUndefined();
    map.touch('b', () => 0);
    map.touch('d', () => 4);
    expect(map.peek('b')).toBe(2);
    expect(map.peek('c')).toBeUndefined();
  });
});
