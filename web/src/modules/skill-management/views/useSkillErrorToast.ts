import { useCallback } from 'react';

import { useTranslation } from '../../../i18n';
import { toast } from '../../../ui';
import { skillErrorToast } from '../model';

/** Toasts a failed action under "Request failed" (a name clash: the backend's text alone). */
export function useSkillErrorToast(): (error: unknown) => void {
  const { t } = useTranslation('skill-management');
  const { t: tCommon } = useTranslation('common');
  return useCallback(
    (error: unknown) => {
      const content = skillErrorToast(error, tCommon('httpError.toastTitle'), (key, params) => t(key, params), (key) => tCommon(key));
      toast.error(content.title, content.description ? { description: content.description } : {});
    },
    [t, tCommon],
  );
}
