// @vitest-environment jsdom
import { renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { useSingleFlight } from './useSingleFlight';

describe('useSingleFlight', () => {
  it('refuses a second action while the first runs, and runs again after it failed', async () => {
    const { result } = renderHook(() => useSingleFlight());
    let release = () => {};
    const first = result.current(() => new Promise<void>((resolve) => (release = resolve)));
    expect(await result.current(async () => {})).toBe(false);
    release();
    expect(await first).toBe(true);
    await expect(result.current(() => Promise.reject(new Error('x')))).rejects.toThrow('x');
    expect(await result.current(async () => {})).toBe(true);
  });
});
