import { useLocale } from '../../../../i18n';
import { LoadingSpinner } from '../../../../ui';
import type { SubmitState } from './useAgentCreateWizard';

/** The full-panel view while the agent is being created, or why that failed. */
export function CreationProgress({ submit }: { submit: Exclude<SubmitState, { kind: 'idle' }> }) {
  const { t } = useLocale('agents');
  const failed = submit.kind === 'failure';
  return (
    <section className="agent-create-progress" role={failed ? 'alert' : 'status'} aria-live="polite">
      {failed ? <span className="pnh-iconfont-Error agent-create-progress__icon" aria-hidden="true" /> : <LoadingSpinner size="lg" />}
      <h2 className="agent-create__title">{t(failed ? 'creator.progress.failedTitle' : 'creator.progress.creating')}</h2>
      <p className="agent-create__hint">{t(failed ? `creator.progress.${submit.failure}` : 'creator.progress.creatingDetail')}</p>
    </section>
  );
}
