import { Copy } from 'lucide-react';

import { useLocale } from '../../../../i18n';
import { Button, toast, Tooltip, useCopyToClipboard } from '../../../../ui';
import { runtimeErrorView } from '../../model/runtime/runtimeErrorRows';

/** The structured error of a stopped run, credential-looking text hidden and long values cut. */
export function RuntimeErrorDetails({ error }: { error: unknown }) {
  const { t } = useLocale('chat');
  const copy = useCopyToClipboard();
  const view = runtimeErrorView(error, t);
  if (!view) return null;
  const { traceId } = view;
  const onCopy = async () => {
    if (!traceId) return;
    if (await copy(traceId)) toast.success(t('runtimeError.traceCopied'));
    else toast.error(t('runtimeError.copyFailed'));
  };
  return (
    <div className="chat-runtime-error">
      {traceId ? (
        <div className="chat-runtime-error__trace">
          <span className="chat-runtime-error__label">{t('runtimeError.traceId')}</span>
          <Tooltip content={traceId}>
            <code className="chat-runtime-error__trace-id" tabIndex={0}>
              {traceId}
            </code>
          </Tooltip>
          <Button variant="ghost" size="sm" iconOnly aria-label={t('runtimeError.copyTrace')} title={t('runtimeError.copyTrace')} onClick={() => void onCopy()}>
            <Copy aria-hidden="true" />
          </Button>
        </div>
      ) : null}
      {view.rows.length > 0 ? (
        <details className="chat-runtime-error__details">
          <summary>{t('runtimeError.details')}</summary>
          <dl>
            {view.rows.map((row) => (
              <div key={row.key} className="chat-runtime-error__row">
                <dt>{row.label}</dt>
                <dd>
                  {row.value}
                  {row.truncated ? <span className="chat-runtime-error__truncated"> {t('runtimeError.truncated')}</span> : null}
                </dd>
              </div>
            ))}
          </dl>
        </details>
      ) : null}
    </div>
  );
}
