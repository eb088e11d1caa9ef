// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { applyLocale } from '../../../i18n';
import { useLocaleChange } from './useLocaleChange';

describe('useLocaleChange', () => {
  it('reports a change of language with the previous one, never the first render', async () => {
    await applyLocale('en-US');
    const onLocaleChange = vi.fn();
    renderHook(() => useLocaleChange({ onLocaleChange }));
    expect(onLocaleChange).not.toHaveBeenCalled();
    await act(() => applyLocale('zh-CN'));
    expect(onLocaleChange).toHaveBeenCalledWith('zh-CN', 'en-US');
    await act(() => applyLocale('en-US'));
  });
});
