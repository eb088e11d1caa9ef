import { useLocale } from '../../../../i18n';
import { Button, Skeleton, cx } from '../../../../ui';
import type { AgentPersona } from '../../model/wizard/agentPersona';
import { selectionTitle } from '../../model/wizard/wizardRules';
import { CandidateCard } from './CandidateCard';
import type { CopilotState } from './useCopilot';
import { useFadingFlag } from './useFadingFlag';

const SHIMMER_FADE_MS = 260;
const ROW = 3;

/** Phase 2: the copilot's candidates as they arrive. */
export function SelectionPhase({ copilot, onRegenerate, onSelect, onBack }: { copilot: CopilotState; onRegenerate: () => void; onSelect: (persona: AgentPersona) => void; onBack: () => void }) {
  const { t } = useLocale('agents');
  const { candidates, loading, generated } = copilot;
  const shimmer = useFadingFlag(loading, SHIMMER_FADE_MS);
  const shimmerClass = cx(shimmer.shown && 'agent-create__shimmer', shimmer.fading && 'agent-create__shimmer--fading');
  // While drafting, placeholders fill the current row of three.
  const skeletons = !loading ? 0 : candidates.length === 0 ? ROW : (ROW - (candidates.length % ROW)) % ROW;
  const empty = !loading && candidates.length === 0;

  return (
    <section className="agent-create-selection" aria-busy={loading || undefined}>
      <div className="agent-create-selection__head">
        <h2 className={cx('agent-create__title', shimmerClass)} aria-live="polite">
          {t(`creator.selection.titles.${selectionTitle(loading, candidates.length, generated)}`)}
        </h2>
        {generated && (
          <Button variant="secondary" size="sm" disabled={loading} onClick={onRegenerate}>
            <span className={shimmerClass}>{loading ? t('creator.selection.regenerating') : t('creator.selection.regenerate')}</span>
          </Button>
        )}
      </div>
      {empty && generated ? (
        <div className="agent-create-selection__empty" role="status">
          <p className="agent-create-selection__empty-title">{t('creator.selection.emptyTitle')}</p>
          <p>{t('creator.selection.emptyDescription')}</p>
        </div>
      ) : (
        <div className="agent-create-selection__grid">
          {candidates.map((persona) => (
            <CandidateCard key={persona.id} persona={persona} onSelect={() => onSelect(persona)} />
          ))}
          {Array.from({ length: skeletons }, (_, index) => (
            <Skeleton key={`skeleton-${index}`} height={320} />
          ))}
        </div>
      )}
      <div className="agent-create__footer">
        <Button variant="secondary" onClick={onBack}>
          {t('creator.configure.previous')}
        </Button>
      </div>
    </section>
  );
}
