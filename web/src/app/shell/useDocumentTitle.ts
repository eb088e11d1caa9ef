import { useEffect } from 'react';

import { appConfig, resolveAppTitleByLocale } from '../../config';
import { useLocale } from '../../i18n';
import { useRouteTitle } from './useRouteTitles';

export function documentTitleOf(pageTitle: string | null, appTitle: string): string {
  return pageTitle && pageTitle !== appTitle ? `${pageTitle} - ${appTitle}` : appTitle;
}

export function useDocumentTitle(): void {
  const { pageTitle } = useRouteTitle();
  const { locale } = useLocale();
  useEffect(() => {
    document.title = documentTitleOf(pageTitle, resolveAppTitleByLocale(locale, appConfig.appTitles));
  }, [pageTitle, locale]);
}
