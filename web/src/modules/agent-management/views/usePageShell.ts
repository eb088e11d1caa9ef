import { useEffect } from 'react';

import { useAppLayout, type PageShell, type PageTopbar } from '../../../permissions/AppLayoutContext';

/** Hands the app shell this page's layout wishes while it is mounted; both are cleared after. */
export function usePageShell(shell: PageShell | null, topbar: PageTopbar | null): void {
  const { setPageShell, setPageTopbar } = useAppLayout();
  useEffect(() => {
    setPageShell(shell);
    return () => setPageShell(null);
  }, [setPageShell, shell]);
  useEffect(() => {
    setPageTopbar(topbar);
    return () => setPageTopbar(null);
  }, [setPageTopbar, topbar]);
}
