import { useMemo } from 'react';
import { useMatches, type UIMatch } from 'react-router';

import { useLocale } from '../../i18n';
import { isRouteHandle } from '../routes/routeHandle';
import { resolveRouteTitle, SHELL_TITLE_KEY, type Translate } from '../routes/routeTitle';

export interface TitledMatch {
  title: string;
  pathname: string;
}

/** The matched routes that have a title of their own, in match order. */
export function titledMatches(matches: readonly UIMatch[], translate: Translate): TitledMatch[] {
  const titled: TitledMatch[] = [];
  for (const match of matches) {
    if (!isRouteHandle(match.handle) || match.handle.titleKey === SHELL_TITLE_KEY) continue;
    const title = resolveRouteTitle(match.handle.titleKey, translate);
    if (title) titled.push({ title, pathname: match.pathname });
  }
  return titled;
}

export function useRouteTitle(): { titled: TitledMatch[]; pageTitle: string | null } {
  const matches = useMatches();
  const { t, locale } = useLocale();
  return useMemo(() => {
    const translate: Translate = (ns, key) => String(t(key, { ns, defaultValue: key, lng: locale }));
    const titled = titledMatches(matches, translate);
    return { titled, pageTitle: titled.at(-1)?.title ?? null };
  }, [matches, t, locale]);
}
