import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { Button, copyText, Modal, toast } from '../../../../ui';
import { contextQuery, formatContextTime, formatContextValue, formatTimeRange, otherDetailEntries, sourceDetailEntries, systemTimeZone } from '../../model/header/contextFormat';
import type { LantrelTaskContext } from '../../model/header/taskContext';

export type TaskContextView = { kind: 'loading' } | { kind: 'sync-error' } | { kind: 'context-error' } | { kind: 'none' } | { kind: 'loaded'; context: LantrelTaskContext };

function Entries(props: { entries: [string, unknown][]; label: (key: string) => string }) {
  return (
    <dl>
      {props.entries.map(([key, value]) => (
        <div key={key} style={{ display: 'contents' }}>
          <dt>{props.label(key)}</dt>
          <dd>{formatContextValue(value)}</dd>
        </div>
      ))}
    </dl>
  );
}

function Disclosure(props: { title: string; hint: string; children: ReactNode }) {
  return (
    <details>
      <summary>{props.title}</summary>
      <p className="chat-lantrel-context-modal__hint">{props.hint}</p>
      {props.children}
    </details>
  );
}

function LoadedContext({ context }: { context: LantrelTaskContext }) {
  const { t, i18n } = useTranslation('chat');
  const locale = i18n.language;
  const { source, details } = context;
  const label = (key: string) => t(`lantrelTask.fields.${key}`, { defaultValue: key });
  const route = typeof source.route === 'string' && source.route.trim() ? source.route : undefined;
  const contextType = typeof details.contextType === 'string' ? details.contextType : undefined;
  const sourcePage = contextType ? t(`lantrelTask.contextTypes.${contextType}`, { defaultValue: route ?? contextType }) : route;
  const workspace = [source.workspace_name, source.workspace_uuid].find((value) => typeof value === 'string' && value.trim());
  const query = contextQuery(details);
  const copyQuery = (text: string) =>
    void copyText(text).then(
      (done) => (done === false ? toast.error(t('lantrelTask.queryCopyFailed')) : toast.success(t('lantrelTask.queryCopied'))),
      () => toast.error(t('lantrelTask.queryCopyFailed')),
    );
  const others = otherDetailEntries(details);
  return (
    <>
      <dl>
        <dt>{t('lantrelTask.fields.workspace_name')}</dt>
        <dd>{formatContextValue(workspace)}</dd>
        <dt>{t('lantrelTask.fields.route')}</dt>
        <dd>{formatContextValue(sourcePage)}</dd>
        <dt>{t('lantrelTask.fields.timeRange')}</dt>
        <dd>{formatTimeRange(details.timeRange, locale)}</dd>
        <dt>{t('lantrelTask.capturedAt')}</dt>
        <dd>{formatContextTime(context.captured_at, locale)}</dd>
      </dl>
      <p className="chat-lantrel-context-modal__hint">{t('lantrelTask.timeZone', { zone: systemTimeZone() })}</p>
      {query && (
        <section>
          <h3>{t('lantrelTask.queryTitle')}</h3>
          <div className="chat-lantrel-context-modal__query-head">
            {query.language && <span>{query.language}</span>}
            <Button variant="ghost" size="sm" onClick={() => copyQuery(query.text)}>
              {t('lantrelTask.copyQuery')}
            </Button>
          </div>
          <pre>{query.text}</pre>
        </section>
      )}
      {others.length > 0 && (
        <section>
          <h3>{t('lantrelTask.detailsTitle')}</h3>
          <Entries entries={others} label={label} />
        </section>
      )}
      {context.runbook && Object.keys(context.runbook).length > 0 && (
        <section>
          <h3>{t('lantrelTask.runbook')}</h3>
          <Entries entries={Object.entries(context.runbook)} label={label} />
        </section>
      )}
      <Disclosure title={t('lantrelTask.sourceDetails')} hint={t('lantrelTask.sourceDetailsHint')}>
        <Entries entries={sourceDetailEntries(source, details)} label={label} />
      </Disclosure>
      <Disclosure title={t('lantrelTask.rawJson')} hint={t('lantrelTask.rawJsonHint')}>
        <pre>{JSON.stringify(context.raw, null, 2)}</pre>
      </Disclosure>
    </>
  );
}

/** What the console task brought along, read-only; errors offer to sync again. */
export function TaskContextDialog(props: { view: TaskContextView; onRetry: () => void; onClose: () => void; returnFocusElement?: HTMLElement | null }) {
  const { t } = useTranslation('chat');
  const { view } = props;
  const failure = view.kind === 'sync-error' ? t('lantrelTask.error') : view.kind === 'context-error' ? t('lantrelTask.contextError') : undefined;
  return (
    <Modal open className="chat-lantrel-context-modal" title={t('lantrelTask.contextTitle')} description={t('lantrelTask.snapshotHint')} closeLabel={t('lantrelTask.closeAction')} onClose={props.onClose} returnFocusElement={props.returnFocusElement ?? null}>
      <div className="chat-lantrel-context-modal">
        {failure ? (
          <div role="alert">
            <p>{failure}</p>
            <Button variant="secondary" size="sm" onClick={props.onRetry}>
              {t('lantrelTask.retry')}
            </Button>
          </div>
        ) : view.kind === 'loading' ? (
          <p>{t('lantrelTask.contextLoading')}</p>
        ) : view.kind === 'loaded' ? (
          <LoadedContext context={view.context} />
        ) : (
          <p>{t('lantrelTask.noContext')}</p>
        )}
      </div>
    </Modal>
  );
}
