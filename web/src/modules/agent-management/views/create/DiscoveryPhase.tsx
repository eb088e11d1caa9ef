import { useId, type KeyboardEvent } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Skeleton, Textarea, Tooltip } from '../../../../ui';
import { AGENT_PRESETS, type AgentPreset } from '../../model/wizard/agentPresets';
import type { AgentTemplate } from '../../model/wizard/agentTemplate';
import { AgentAvatarView } from '../AgentAvatarView';
import { useAgentDocLink } from '../useAgentDocLink';

export interface DiscoveryPhaseProps {
  prompt: string;
  onPromptChange: (text: string) => void;
  onSubmit: () => void;
  templates: AgentTemplate[] | null;
  openingTemplate: string | null;
  onTemplate: (template: AgentTemplate) => void;
  onPreset: (preset: AgentPreset) => void;
  onBlank: () => void;
}

function QuickItem({ icon, title, meta, description, busy, disabled, onChoose }: { icon: string; title: string; meta: string; description: string; busy: boolean; disabled: boolean; onChoose: () => void }) {
  return (
    <button type="button" className="agent-create-quick__item" disabled={disabled} aria-busy={busy || undefined} onClick={onChoose}>
      <AgentAvatarView avatar={{ type: 'preset', icon }} label="" size="md" />
      <span className="agent-create-quick__text">
        <span className="agent-create-quick__title">
          {title}
          <span className="agent-create-quick__meta"> · {meta}</span>
        </span>
        <span className="agent-create-quick__description">{description}</span>
      </span>
    </button>
  );
}

/** Phase 1: describe the agent in words, or start from a template, a preset or a blank form. */
export function DiscoveryPhase({ prompt, onPromptChange, onSubmit, templates, openingTemplate, onTemplate, onPreset, onBlank }: DiscoveryPhaseProps) {
  const { t } = useLocale('agents');
  const promptId = useId();
  const docs = useAgentDocLink('agentCreateGuide');
  const blank = prompt.trim() === '';
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey) && !event.nativeEvent.isComposing) {
      event.preventDefault();
      if (!blank) onSubmit();
    }
  };
  const busy = openingTemplate !== null;

  let items;
  if (templates === null) {
    items = [0, 1, 2].map((index) => <Skeleton key={index} height={88} />);
  } else if (templates.length > 0) {
    items = templates.map((template) => (
      <QuickItem
        key={template.templateId}
        icon={template.icon}
        title={template.name}
        meta={template.tags[0] ?? template.scene}
        description={template.description || '-'}
        busy={openingTemplate === template.templateId}
        disabled={busy}
        onChoose={() => onTemplate(template)}
      />
    ));
  } else {
    items = AGENT_PRESETS.map((preset) => (
      <QuickItem
        key={preset.id}
        icon={preset.icon}
        title={t(`creator.candidates.${preset.id}.title`)}
        meta={t(`creator.candidates.${preset.id}.subtitle`)}
        description={t(`creator.candidates.${preset.id}.description`)}
        busy={false}
        disabled={busy}
        onChoose={() => onPreset(preset)}
      />
    ));
  }

  return (
    <section className="agent-create-discovery" aria-labelledby={`${promptId}-title`}>
      <div className="agent-create-discovery__head">
        <h2 id={`${promptId}-title`} className="agent-create__title">
          {t('creator.discovery.title')}
        </h2>
        {docs && (
          <Tooltip content={t('creator.discovery.docs')}>
            <a className="agent-create__doc-link" href={docs} target="_blank" rel="noreferrer noopener">
              {t('creator.discovery.docs')}
            </a>
          </Tooltip>
        )}
      </div>
      <p className="agent-create__subtitle">{t('creator.discovery.subtitle')}</p>
      <form
        className="agent-create-discovery__prompt"
        onSubmit={(event) => {
          event.preventDefault();
          if (!blank) onSubmit();
        }}
      >
        <label htmlFor={promptId} className="visually-hidden">
          {t('creator.discovery.promptLabel')}
        </label>
        <Textarea id={promptId} rows={4} value={prompt} placeholder={t('creator.discovery.promptPlaceholder')} onChange={(event) => onPromptChange(event.target.value)} onKeyDown={onKeyDown} />
        <Button type="submit" disabled={blank} aria-keyshortcuts="Control+Enter Meta+Enter">
          {t('creator.discovery.submit')}
        </Button>
      </form>
      <div className="agent-create-quick">
        <div className="agent-create-quick__head">
          <h3>{t('creator.discovery.quickStart')}</h3>
          <Button variant="secondary" size="sm" disabled={busy} onClick={onBlank}>
            {t('creator.discovery.blank')}
          </Button>
        </div>
        <div className="agent-create-quick__grid" aria-busy={templates === null || busy || undefined}>
          {items}
        </div>
      </div>
    </section>
  );
}
