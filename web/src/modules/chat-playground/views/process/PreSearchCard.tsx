import { memo } from 'react';

import type { PreSearchPlan } from '../../../../chat';
import { useTranslation } from '../../../../i18n';
import { cx } from '../../../../ui/cx';
import { AutoScrollViewport } from '../document/AutoScrollViewport';
import { MarkdownBlock } from '../markdown/MarkdownBlock';

function Section({ title, entries }: { title: string; entries: string[] }) {
  const { t } = useTranslation('chat');
  return (
    <section className="collaboration-chat-panel__pre-search-section">
      <h5>{title}</h5>
      {entries.length === 0 ? (
        <p className="collaboration-chat-panel__pre-search-empty">{t('preSearch.empty')}</p>
      ) : (
        <ul>
          {entries.map((entry, index) => (
            <li key={index}>
              <MarkdownBlock text={entry} />
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

/** An agent's research plan: objective, evidence, constraints, steps, validation and when to stop. */
export const PreSearchCard = memo(function PreSearchCard({ plan, active = false, collapsed = false }: { plan: PreSearchPlan; active?: boolean; collapsed?: boolean }) {
  const { t } = useTranslation('chat');
  return (
    <details className={cx('collaboration-chat-panel__pre-search', active && 'collaboration-chat-panel__pre-search--active')} open={!collapsed}>
      <summary>
        <span className={cx(active && 'collaboration-chat-panel__process-sweep')}>{t('preSearch.title')}</span>
      </summary>
      <AutoScrollViewport active={active} className="collaboration-chat-panel__pre-search-body">
        <Section title={t('preSearch.objective')} entries={plan.objective ? [plan.objective] : []} />
        <Section title={t('preSearch.evidence')} entries={plan.evidence.map((entry) => entry.toolName)} />
        <Section title={t('preSearch.constraints')} entries={plan.constraints} />
        <Section title={t('preSearch.executionSteps')} entries={plan.executionSteps.map((step) => `**${step.toolName}** ${step.purpose}`)} />
        <Section title={t('preSearch.validation')} entries={plan.validation} />
        <Section title={t('preSearch.stopConditions')} entries={plan.stopConditions} />
      </AutoScrollViewport>
    </details>
  );
});
