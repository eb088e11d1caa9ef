import { useCallback } from 'react';

import { copyText } from './clipboard';

/** A stable function that copies text and resolves to whether it worked. */
export function useCopyToClipboard(): (text: string) => Promise<boolean> {
  return useCallback((text: string) => copyText(text), []);
}
