// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useShellLayout } from './useShellLayout';

function resizeTo(width: number) {
  act(() => {
    window.innerWidth = width;
    window.dispatchEvent(new Event('resize'));
  });
}

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe('shell layout attributes', () => {
  it('collapses when narrowed below 900 px and restores the initial value when widened', () => {
    window.innerWidth = 1200;
    const { result } = renderHook(() => useShellLayout());
    expect(result.current['data-sidebar-collapsed']).toBe('false');
    resizeTo(800);
    expect(result.current['data-sidebar-collapsed']).toBe('true');
    expect(result.current['data-compact-viewport']).toBe('false');
    resizeTo(1200);
    expect(result.current['data-sidebar-collapsed']).toBe('false');
  });

  it('keeps the stored collapsed flag as the initial value', () => {
    localStorage.setItem('vorn-front-sidebar-collapsed', 'true');
    window.innerWidth = 1200;
    const { result } = renderHook(() => useShellLayout());
    resizeTo(800);
    resizeTo(1300);
    expect(result.current['data-sidebar-collapsed']).toBe('true');
  });

  it('marks the switch to a compact viewport for 80 ms', () => {
    window.innerWidth = 1200;
    const { result } = renderHook(() => useShellLayout());
    resizeTo(600);
    expect(result.current).toMatchObject({
      'data-compact-viewport': 'true',
      'data-mobile-viewport-switching': 'true',
      'data-sidebar-visual-collapsed': 'true',
      'data-mobile-nav-active': 'false',
      'data-mobile-nav-phase': 'closed',
    });
    act(() => void vi.advanceTimersByTime(79));
    expect(result.current['data-mobile-viewport-switching']).toBe('true');
    act(() => void vi.advanceTimersByTime(1));
    expect(result.current['data-mobile-viewport-switching']).toBe('false');
  });
});
