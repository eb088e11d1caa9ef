import type { ReactNode } from 'react';

import { useLocale } from '../../i18n';
import { Button, toast, useCopyToClipboard } from '../../ui';
import type { BootstrapErrorCode, BootstrapErrorFeedback } from '../sessionStore';
import { traceIdOfDiagnostics } from './diagnostics';

export function BootstrapLoadingCard({ redirecting, action }: { redirecting: boolean; action?: ReactNode }) {
  const { t } = useLocale();
  return (
    <div className="app-bootstrap">
      <div className="app-bootstrap__panel">
        <section className="app-bootstrap__loading-card app-bootstrap__loading-card--busy" aria-busy="true">
          <div className="app-bootstrap__visual" aria-hidden="true">
            <span className="app-bootstrap__ring" />
            <span className="app-bootstrap__orbit app-bootstrap__orbit--outer" />
            <span className="app-bootstrap__orbit app-bootstrap__orbit--inner" />
            <span className="app-bootstrap__core" />
          </div>
          <div className="app-bootstrap__loading-copy">
            <h1 className="app-bootstrap__loading-title">
              {t(redirecting ? 'appBootstrap.redirectingTitle' : 'appBootstrap.loadingTitle')}
            </h1>
            <p className="app-bootstrap__loading-description">
              {t(redirecting ? 'appBootstrap.redirectingDescription' : 'appBootstrap.loadingDescription')}
            </p>
          </div>
          <div className="app-bootstrap__track" aria-hidden="true">
            <span className="app-bootstrap__track-bar" />
          </div>
          {action && <div className="app-bootstrap__actions">{action}</div>}
        </section>
      </div>
    </div>
  );
}

interface ErrorCardProps {
  code: BootstrapErrorCode | null;
  detail: string | null;
  feedback: BootstrapErrorFeedback | null;
  desktop: boolean;
  onRetry(): void;
  onReturnToLogin(): void;
}

export function BootstrapErrorCard({ code, detail, feedback, desktop, onRetry, onReturnToLogin }: ErrorCardProps) {
  const { t } = useLocale();
  const copy = useCopyToClipboard();
  const missing = code === 'missing_session';
  const title = feedback ? t(feedback.titleKey) : t(missing ? 'appBootstrap.missingSessionTitle' : 'appBootstrap.requestFailedTitle');
  const description = feedback
    ? t(feedback.descriptionKey)
    : t(missing ? 'appBootstrap.missingSessionDescription' : 'appBootstrap.requestFailedDescription');
  const requestFailed = code === 'request_failed';
  const traceId = traceIdOfDiagnostics(detail);

  const copyAndTell = async (text: string, successKey: string) => {
    if (await copy(text)) toast.success(t(successKey));
    else toast.error(t('appBootstrap.copyFailedToast'));
  };

  return (
    <div className="app-bootstrap">
      <div className="app-bootstrap__panel">
        <section className="app-bootstrap__loading-card app-bootstrap__loading-card--error" role="alert">
          <div className="app-bootstrap__loading-copy">
            <h1 className="app-bootstrap__loading-title">{title}</h1>
            <p className="app-bootstrap__loading-description">{description}</p>
          </div>
          {detail && !feedback && <pre className="app-bootstrap__detail">{detail}</pre>}
          <div className="app-bootstrap__actions">
            {desktop && requestFailed && detail && traceId && (
              <Button size="sm" variant="secondary" onClick={() => void copyAndTell(traceId, 'appBootstrap.copyTraceIdSuccessToast')}>
                <i className="pnh-iconfont-copy" aria-hidden="true" />
                {t('appBootstrap.copyTraceIdButton')}
              </Button>
            )}
            {desktop && requestFailed && detail && (
              <Button size="sm" variant="secondary" onClick={() => void copyAndTell(detail, 'appBootstrap.copyDetailsSuccessToast')}>
                <i className="pnh-iconfont-copy" aria-hidden="true" />
                {t('appBootstrap.copyDetailsButton')}
              </Button>
            )}
            {requestFailed && (
              <Button size="sm" variant="secondary" onClick={onRetry}>
                {t('appBootstrap.retryButton')}
              </Button>
            )}
            {desktop && requestFailed && (
              <Button size="sm" onClick={onReturnToLogin}>
                {t('appBootstrap.returnToLoginButton')}
              </Button>
            )}
          </div>
        </section>
      </div>
    </div>
  );
}
