import { useLocation, useNavigate } from 'react-router';

import { useLocale } from '../../i18n';
import { Button } from '../../ui';

export function NotFoundPage() {
  const { t } = useLocale();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const code = t('notFound.codeLabel');
  return (
    <section className="not-found-page" aria-label={t('notFound.contentLabel')}>
      <div className="not-found-page__scope" data-code={code} aria-hidden="true">
        <span className="not-found-page__corner not-found-page__corner--tl" />
        <span className="not-found-page__corner not-found-page__corner--tr" />
        <span className="not-found-page__corner not-found-page__corner--bl" />
        <span className="not-found-page__corner not-found-page__corner--br" />
        <span className="not-found-page__scan" />
        <span className="not-found-page__code">{code}</span>
      </div>
      <div className="not-found-page__signal" aria-hidden="true">
        <span />
        <span />
        <span />
      </div>
      <h1 className="not-found-page__heading">{t('notFound.heading')}</h1>
      <p className="not-found-page__description">{t('notFound.description')}</p>
      <p className="not-found-page__path">
        <span className="not-found-page__prompt">{t('notFound.pathPrompt')}</span>{' '}
        <code>{t('notFound.pathLabel', { path: pathname })}</code>
      </p>
      <Button onClick={() => void navigate('/agents')}>
        <i className="pnh-iconfont-Home" aria-hidden="true" />
        {t('notFound.backHome')}
      </Button>
    </section>
  );
}
