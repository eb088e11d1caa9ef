import { useEffect, useRef } from 'react';

import { useLocale } from '../../../i18n';
import { loadChallengeScript } from './challengeScript';

export interface TurnstileWidgetProps {
  siteKey: string;
  /** A solved challenge's token; an empty token when it expires, fails or cannot load. */
  onToken: (token: string) => void;
}

/** The sign-in challenge. One token serves one attempt: the page remounts the widget after each. */
export function TurnstileWidget({ siteKey, onToken }: TurnstileWidgetProps) {
  const { t } = useLocale('native-auth');
  const container = useRef<HTMLDivElement>(null);
  const report = useRef(onToken);
  useEffect(() => {
    report.current = onToken;
  }, [onToken]);

  useEffect(() => {
    let mounted = true;
    let widgetId: string | undefined;
    let api: Awaited<ReturnType<typeof loadChallengeScript>> | null = null;
    loadChallengeScript().then(
      (loaded) => {
        if (!mounted || !container.current) return;
        api = loaded;
        try {
          widgetId = loaded.render(container.current, {
            sitekey: siteKey,
            callback: (token) => mounted && report.current(typeof token === 'string' ? token : ''),
            'expired-callback': () => mounted && report.current(''),
            'error-callback': () => mounted && report.current(''),
          });
        } catch {
          report.current('');
        }
      },
      () => {
        if (mounted) report.current('');
      },
    );
    return () => {
      mounted = false;
      if (api && widgetId !== undefined) {
        try {
          api.remove(widgetId);
        } catch {
          // Already gone with its container.
        }
      }
    };
  }, [siteKey]);

  return <div ref={container} className="native-auth__challenge" role="group" aria-label={t('challenge.label')} data-hq-privacy="hidden" />;
}
