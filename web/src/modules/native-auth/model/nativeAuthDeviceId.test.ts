// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';

import { DEVICE_ID_KEY, nativeAuthDeviceId } from './nativeAuthDeviceId';

describe('nativeAuthDeviceId', () => {
  beforeEach(() => localStorage.clear());

  it('is made once and kept', () => {
    const first = nativeAuthDeviceId();
    expect(first).toMatch(/^[0-9a-f-]{36}$/);
    expect(nativeAuthDeviceId()).toBe(first);
    expect(localStorage.getItem(DEVICE_ID_KEY)).toBe(first);
  });

  it.each([
    ['256 bytes', '界'.repeat(85) + 'x', true],
    ['257 bytes', '界'.repeat(85) + 'xy', false],
    ['empty', '', false],
  ])('a stored value of %s is %s kept', (_name, stored, kept) => {
    localStorage.setItem(DEVICE_ID_KEY, stored);
    expect(nativeAuthDeviceId() === stored).toBe(kept);
  });
});
