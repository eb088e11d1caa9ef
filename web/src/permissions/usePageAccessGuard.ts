import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router';

import { useLocale } from '../i18n';
import { toast } from '../ui';

export interface PageAccessGuardOptions {
  allowed: boolean;
  enabled?: boolean;
  mode?: 'inline' | 'redirect';
  reason?: string;
  redirectTo?: string;
  replace?: boolean;
}

/**
 * Keeps a page from users who may not see it. "inline" lets the page draw its own denied state;
 * "redirect" sends the user back once per denial, with an error toast.
 */
export function usePageAccessGuard({
  allowed,
  enabled = true,
  mode = 'inline',
  reason,
  redirectTo = '/',
  replace = true,
}: PageAccessGuardOptions): { denied: boolean; shouldRender: boolean } {
  const { t } = useLocale();
  const navigate = useNavigate();
  const denied = enabled && !allowed;
  const acted = useRef(false);

  useEffect(() => {
    if (!denied) {
      acted.current = false;
      return;
    }
    if (mode !== 'redirect' || acted.current) return;
    acted.current = true;
    toast.error(reason ?? t('permissions.pageDeniedRedirect'));
    void navigate(redirectTo, { replace });
  }, [denied, mode, reason, redirectTo, replace, navigate, t]);

  return { denied, shouldRender: !denied || mode === 'inline' };
}
