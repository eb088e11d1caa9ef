import { useLocale } from '../../../../i18n';
import type { RunbookContext, RunbookFlatStep, RunbookSummary } from '../model/runbookBlock';

const KEY = 'workspace.knowledge.preview.';

function useContextLabel() {
  const { t } = useLocale('agents');
  return (context: RunbookContext): string => {
    if (context.kind === 'branch') return t(`${KEY}branch`, { name: context.name });
    if (context.kind === 'route') return t(`${KEY}route`, { name: context.name });
    return t(`${KEY}otherwise`);
  };
}

function flowKind(steps: readonly RunbookFlatStep[]): 'parallel' | 'decisionFlow' | 'sequential' {
  if (steps.some((step) => step.type === 'parallel')) return 'parallel';
  if (steps.some((step) => step.type === 'decision')) return 'decisionFlow';
  return 'sequential';
}

export function KnowledgeRunbookCard({ runbook }: { runbook: RunbookSummary }) {
  const { t } = useLocale('agents');
  const contextLabel = useContextLabel();
  return (
    <section className="workspace-knowledge__card workspace-knowledge__runbook">
      <header className="workspace-knowledge__card-header">
        <span className="workspace-knowledge__card-kind">{t(`${KEY}runbook`)}</span>
        <h4 className="workspace-knowledge__card-title">{runbook.name}</h4>
        <span className="workspace-knowledge__badge">{t(`${KEY}version`, { number: runbook.version })}</span>
      </header>
      {runbook.description !== undefined && <p className="workspace-knowledge__card-description">{runbook.description}</p>}
      <p className="workspace-knowledge__runbook-meta">
        <span>{t(`${KEY}steps`, { count: runbook.steps.length })}</span>
        <span>{t(`${KEY}inputs`, { count: runbook.inputs.length })}</span>
        <span>{t(`${KEY}${flowKind(runbook.steps)}`)}</span>
      </p>
      {runbook.inputs.length > 0 && (
        <p className="workspace-knowledge__runbook-inputs">
          {t(`${KEY}inputNames`)} {runbook.inputs.map((name) => <code key={name}>{name}</code>)}
        </p>
      )}
      <ol className="workspace-knowledge__runbook-steps">
        {runbook.steps.map((step, index) => (
          <li key={`${step.id}-${index}`} className="workspace-knowledge__runbook-step">
            {step.contexts.length > 0 && (
              <span className="workspace-knowledge__runbook-context">{step.contexts.map(contextLabel).join(' / ')}</span>
            )}
            {step.type === 'decision' && <span className="workspace-knowledge__badge">{t(`${KEY}decision`)}</span>}
            <span className="workspace-knowledge__runbook-prompt">
              {step.type === 'parallel' ? t(`${KEY}parallelStep`, { count: step.branchCount ?? 0 }) : step.prompt}
            </span>
          </li>
        ))}
      </ol>
    </section>
  );
}
