import { useLocale } from '../../../../i18n';
import { Button } from '../../../../ui';
import type { AgentPersona } from '../../model/wizard/agentPersona';
import { candidateSummary } from '../../model/wizard/wizardRules';
import { AgentAvatarView } from '../AgentAvatarView';

/** One drafted agent; its texts come from the model and are shown as plain text. */
export function CandidateCard({ persona, onSelect }: { persona: AgentPersona; onSelect: () => void }) {
  const { t } = useLocale('agents');
  const pending = t('creator.selection.pending');
  const { identity, boundaries } = candidateSummary(persona);
  const quote = persona.quote || persona.description || pending;
  return (
    <article className="agent-create-candidate" aria-label={persona.name}>
      <AgentAvatarView avatar={{ type: 'preset', icon: persona.icon }} label="" size="lg" />
      <h3 className="agent-create-candidate__name">{persona.name}</h3>
      <p className="agent-create-candidate__quote">{`\u201c${quote}\u201d`}</p>
      <div className="agent-create-candidate__section">
        <h4>{t('creator.selection.identity')}</h4>
        <p>{identity ?? pending}</p>
      </div>
      <div className="agent-create-candidate__section">
        <h4>{t('creator.selection.boundaries')}</h4>
        <ul>
          {(boundaries.length > 0 ? boundaries : [pending]).map((line, index) => (
            <li key={index}>{`- ${line}`}</li>
          ))}
        </ul>
      </div>
      <Button className="agent-create-candidate__select" onClick={onSelect}>
        {t('creator.selection.select')}
      </Button>
    </article>
  );
}
