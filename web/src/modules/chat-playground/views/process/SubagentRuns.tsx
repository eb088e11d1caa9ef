import { memo } from 'react';

import type { A2aCall, PreSearchPlan, SubagentRun } from '../../../../chat';
import { useTranslation } from '../../../../i18n';
import { cx } from '../../../../ui/cx';
import { PreSearchCard } from './PreSearchCard';

const SUBAGENT_TONES: Readonly<Record<string, string>> = {
  canceled: 'default', canceling: 'warning', completed: 'default', failed: 'danger', failed_requires_review: 'danger', retrying: 'warning',
  running: 'success', started: 'success', stuck_unrecoverable: 'danger', suspected_stalled: 'warning', timed_out: 'danger',
};
const A2A_TONES: Readonly<Record<string, string>> = { canceled: 'default', completed: 'default', failed: 'danger', queued: 'warning', refused: 'danger', running: 'success' };
const ERROR_STATUSES: ReadonlySet<string> = new Set(['failed', 'failed_requires_review', 'stuck_unrecoverable', 'timed_out']);

interface Row {
  key: string;
  run?: SubagentRun;
  plans: PreSearchPlan[];
}

function rowsOf(subagents: readonly SubagentRun[], plans: readonly PreSearchPlan[]): Row[] {
  const rows: Row[] = subagents.map((run) => ({ key: run.id, run, plans: [] }));
  for (const plan of plans) {
    if (!plan.subagentId) continue;
    const row = rows.find((entry) => entry.run?.id === plan.subagentId);
    if (row) row.plans.push(plan);
    else rows.push({ key: `plan-${plan.eventUuid}`, plans: [plan] });
  }
  return rows;
}

function detailOf(run: SubagentRun | undefined, t: (key: string) => string): string | undefined {
  if (!run) return undefined;
  if (run.status === 'completed') return run.outputSummary ? `${t('subagent.resultLabel')}${run.outputSummary}` : undefined;
  if (ERROR_STATUSES.has(run.status)) return run.error ? `${t('subagent.errorLabel')}${run.error}` : undefined;
  if (run.status === 'canceled') return undefined;
  return run.progress?.summary ? `${t('subagent.progressLabel')}${run.progress.summary}` : undefined;
}

/** The subagents a message started, with their plans, and the external agents it called. */
export const SubagentRuns = memo(function SubagentRuns({ subagents, plans, calls }: { subagents: readonly SubagentRun[]; plans: readonly PreSearchPlan[]; calls: readonly A2aCall[] }) {
  const { t } = useTranslation('chat');
  const rows = rowsOf(subagents, plans);
  return (
    <>
      {rows.length > 0 ? (
        <section className="collaboration-chat-panel__subagents">
          <h4>{t('subagent.title')}</h4>
          {rows.map((row) => {
            const status = row.run?.status;
            const busy = status === 'started' || status === 'running';
            return (
              <div key={row.key} className="collaboration-chat-panel__subagent" aria-busy={busy}>
                <div className="collaboration-chat-panel__subagent-head">
                  <span className="collaboration-chat-panel__subagent-title">{row.run?.title ?? t('subagent.title')}</span>
                  {status ? <span className={`collaboration-chat-panel__badge collaboration-chat-panel__badge--${SUBAGENT_TONES[status] ?? 'default'}`}>{t(`subagent.status.${status}`)}</span> : null}
                </div>
                {row.run?.brief ? <p className="collaboration-chat-panel__subagent-brief">{row.run.brief}</p> : null}
                {detailOf(row.run, t) ? <p className="collaboration-chat-panel__subagent-detail">{detailOf(row.run, t)}</p> : null}
                {row.plans.map((plan) => (
                  <PreSearchCard key={plan.eventUuid} plan={plan} />
                ))}
              </div>
            );
          })}
        </section>
      ) : null}
      {calls.length > 0 ? (
        <section className="collaboration-chat-panel__a2a-calls">
          <h4>{t('a2aCall.title')}</h4>
          {calls.map((call) => (
            <div key={call.callId} className={cx('collaboration-chat-panel__a2a-call')}>
              <span className="collaboration-chat-panel__a2a-target">{call.targetDisplayName}</span>
              <span className="collaboration-chat-panel__a2a-handle">@{call.target}</span>
              <span className={`collaboration-chat-panel__badge collaboration-chat-panel__badge--${A2A_TONES[call.status] ?? 'default'}`}>{t(`a2aCall.status.${call.status}`)}</span>
              {call.summary ? <p className="collaboration-chat-panel__a2a-summary">{call.summary}</p> : null}
            </div>
          ))}
        </section>
      ) : null}
    </>
  );
});
