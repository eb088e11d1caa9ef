import { useEffect } from 'react';
import { useNavigate, useRouteError } from 'react-router';

import { useLocale } from '../../i18n';
import { Button } from '../../ui';
import { pageNavigator } from '../../session/pageAddress';

/** Catches what a route throws while rendering or loading; the rest of the application stays usable. */
export function RouteErrorPage() {
  const { t } = useLocale();
  const navigate = useNavigate();
  const error = useRouteError();

  useEffect(() => {
    if (error !== undefined) console.error('[route-error] caught render error', error);
  }, [error]);

  return (
    <section className="error-demo-page" aria-label={t('errorDemo.contentLabel')}>
      <span className="error-demo-page__badge" aria-hidden="true">
        <i className="pnh-iconfont-Error-Center" />
      </span>
      <p className="error-demo-page__eyebrow">{t('errorDemo.eyebrow')}</p>
      <h1 className="error-demo-page__heading">{t('errorDemo.heading')}</h1>
      <p className="error-demo-page__description">{t('errorDemo.description')}</p>
      <div className="error-demo-page__actions" role="group" aria-label={t('errorDemo.actionsLabel')}>
        <Button onClick={() => pageNavigator.reload()}>{t('errorDemo.refresh')}</Button>
        <Button variant="secondary" onClick={() => void navigate('/agents')}>
          <i className="pnh-iconfont-Home" aria-hidden="true" />
          {t('errorDemo.backHome')}
        </Button>
      </div>
    </section>
  );
}
