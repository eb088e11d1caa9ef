import type { AgentConfigEntry, AgentConfigSnapshot, ToolApproval, ToolCallNode } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import { Badge, Tooltip } from '../../../../ui';
import { configKeyLabel, configUpdateState, configUpdateTone, configValueText, previewEntries } from '../../model/runtime/agentConfigView';
import type { CardTranslate } from '../../model/tool-calls/describeToolCall';

export interface AgentConfigCardProps {
  snapshot: AgentConfigSnapshot;
  status: ToolCallNode['status'];
  approval?: ToolApproval;
}

function KeyLabel({ configKey, t, inTable = false }: { configKey: string; t: CardTranslate; inTable?: boolean }) {
  const label = configKeyLabel(configKey, t);
  if (!label) return <code>{configKey}</code>;
  if (inTable) {
    return (
      <Tooltip content={configKey}>
        <span className="chat-agent-config__key" tabIndex={0}>
          {label}
        </span>
      </Tooltip>
    );
  }
  return (
    <span className="chat-agent-config__key">
      {label} <code>{configKey}</code>
    </span>
  );
}

function sourceText(source: string, t: CardTranslate): string {
  return source === 'file' ? t('localConfig.sources.file') : source === 'default' ? t('localConfig.sources.default') : source;
}

function ReadView({ entries, busy, t }: { entries: AgentConfigEntry[]; busy: boolean; t: CardTranslate }) {
  const pending = entries.filter((entry) => entry.pendingActivation).length;
  const badge = entries.length > 0 ? t('localConfig.readComplete') : busy ? t('localConfig.reading') : t('localConfig.readMissing');
  return (
    <>
      <div className="chat-agent-config__header">
        <span className="chat-agent-config__title">{t('localConfig.readTitle')}</span>
        <Badge tone={pending > 0 ? 'warning' : 'default'}>{badge}</Badge>
      </div>
      {entries.length === 0 ? (
        <p className="chat-agent-config__line">{busy ? t('localConfig.reading') : t('localConfig.readUnavailable')}</p>
      ) : (
        <>
          <ul className="chat-agent-config__preview">
            {previewEntries(entries).map((entry) => (
              <li key={entry.key}>
                <KeyLabel configKey={entry.key} t={t} />: {configValueText(entry.active, t)}
              </li>
            ))}
          </ul>
          <p className="chat-agent-config__line">
            {t('localConfig.snapshotSummary', { count: entries.length })}
            {' · '}
            {pending > 0 ? t('localConfig.pendingCount', { count: pending }) : t('localConfig.noPending')}
          </p>
          <details className="chat-agent-config__disclosure">
            <summary>
              <span className="chat-agent-config__when-closed">{t('localConfig.readSummary', { count: entries.length })}</span>
              <span className="chat-agent-config__when-open">{t('localConfig.readCollapse')}</span>
            </summary>
            <div className="chat-agent-config__table-wrap" tabIndex={0}>
              <table className="chat-agent-config__table">
                <thead>
                  <tr>
                    <th scope="col">{t('localConfig.columns.setting')}</th>
                    <th scope="col">{t('localConfig.columns.active')}</th>
                    <th scope="col">{t('localConfig.columns.saved')}</th>
                    <th scope="col">{t('localConfig.columns.source')}</th>
                    <th scope="col">{t('localConfig.columns.activation')}</th>
                  </tr>
                </thead>
                <tbody>
                  {entries.map((entry) => (
                    <tr key={entry.key}>
                      <th scope="row">
                        <KeyLabel configKey={entry.key} t={t} inTable />
                      </th>
                      <td>{configValueText(entry.active, t)}</td>
                      <td>
                        {configValueText(entry.persisted, t)}
                        {entry.pendingActivation ? <Badge tone="warning">{t('localConfig.pendingShort')}</Badge> : null}
                      </td>
                      <td>{sourceText(entry.source, t)}</td>
                      <td>
                        {entry.activationMode === 'immediate_when_changed_alone' ? t('localConfig.activationImmediate') : t('localConfig.activationRestart')}
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
            <p className="chat-agent-config__help">{t('localConfig.activationHelp')}</p>
          </details>
        </>
      )}
    </>
  );
}

function UpdateView({ snapshot, status, approval, t }: { snapshot: Extract<AgentConfigSnapshot, { kind: 'update' }> } & Omit<AgentConfigCardProps, 'snapshot'> & { t: CardTranslate }) {
  const state = configUpdateState(snapshot, status, approval);
  const settled = state === 'savedActivationFailed' || state === 'savedWaiting' || state === 'live' || state === 'saved' || state === 'failed' || state === 'notSaved';
  return (
    <>
      <div className="chat-agent-config__header">
        <span className="chat-agent-config__title">{t('localConfig.updateTitle')}</span>
        <Badge tone={configUpdateTone(state)}>{t(`localConfig.status.${state}`)}</Badge>
      </div>
      <p className="chat-agent-config__line" role="status">
        {t(`localConfig.state.${state}`)}
      </p>
      {snapshot.changes.length === 0 ? (
        <p className="chat-agent-config__line">{t('localConfig.diffUnavailable')}</p>
      ) : (
        <ul className="chat-agent-config__changes">
          {snapshot.changes.map((change) => (
            <li key={change.key}>
              <KeyLabel configKey={change.key} t={t} />
              <span className="chat-agent-config__change">
                {t('localConfig.before')} {configValueText(change.before, t)} → {t('localConfig.after')} {configValueText(change.after, t)}
              </span>
            </li>
          ))}
        </ul>
      )}
      {!settled && snapshot.restartRequired !== undefined ? (
        <p className="chat-agent-config__line">{snapshot.restartRequired ? t('localConfig.autoRestart') : t('localConfig.logOnly')}</p>
      ) : null}
      {snapshot.risks.includes('root_update_source') ? <p className="chat-agent-config__risk">{t('localConfig.updateSourceRisk')}</p> : null}
      {snapshot.risks.includes('secret_history_exposure') ? <p className="chat-agent-config__risk">{t('localConfig.secretHistoryRisk')}</p> : null}
      {snapshot.warnings.map((warning, index) => (
        <p key={index} className="chat-agent-config__warning">
          {warning}
        </p>
      ))}
      {snapshot.errorCode === 'config_hash_conflict' ? <p className="chat-agent-config__risk">{t('localConfig.hashConflict')}</p> : null}
      {snapshot.errorCode !== undefined || snapshot.errorMessage !== undefined ? (
        <details className="chat-agent-config__disclosure">
          <summary>{t('localConfig.errorDetails')}</summary>
          {snapshot.errorCode !== undefined ? <code className="chat-agent-config__error-code">{snapshot.errorCode}</code> : null}
          {snapshot.errorMessage !== undefined ? <p className="chat-agent-config__error-message">{snapshot.errorMessage}</p> : null}
        </details>
      ) : null}
    </>
  );
}

/** The card of a call that reads or changes the agent's local configuration. */
export function AgentConfigCard({ snapshot, status, approval }: AgentConfigCardProps) {
  const { t } = useLocale('chat');
  return (
    <div className="chat-agent-config">
      {snapshot.kind === 'read' ? (
        <ReadView entries={snapshot.entries} busy={status === 'active' || status === 'pending'} t={t} />
      ) : (
        <UpdateView snapshot={snapshot} status={status} approval={approval} t={t} />
      )}
    </div>
  );
}
