import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';

import { useLocale } from '../../../../i18n';
import { usePageAccessGuard } from '../../../../permissions/usePageAccessGuard';
import { usePermissions } from '../../../../permissions/usePermissions';
import { AlertDialog, Button, cx, toast } from '../../../../ui';
import type { AgentPersona } from '../../model/wizard/agentPersona';
import type { AgentPreset } from '../../model/wizard/agentPresets';
import type { AgentTemplate } from '../../model/wizard/agentTemplate';
import { progressDot } from '../../model/wizard/wizardRules';
import { loadAgentTemplate, loadAgentTemplates } from '../../wizardApi';
import { BackChevronIcon } from '../BackChevronIcon';
import { useKeyedRequest } from '../useKeyedRequest';
import { usePageShell } from '../usePageShell';
import { ConfigurePhase } from './ConfigurePhase';
import { ConfirmPhase } from './ConfirmPhase';
import { CreationProgress } from './CreationProgress';
import { DiscoveryPhase } from './DiscoveryPhase';
import { InstallStep } from './InstallStep';
import { registerPresetTexts } from './presetTexts';
import { SelectionPhase } from './SelectionPhase';
import { useAgentCreateWizard } from './useAgentCreateWizard';
import { useCopilot } from './useCopilot';
import '../agentManagement.css';
import '../runtime/agentRuntime.css';
import './agentCreate.css';

registerPresetTexts();

const SHELL = { contentClassName: 'agent-management-page__content agent-create-page__content' };

/** "/agents/create": describe, choose, configure and confirm a new self-hosted agent, then install it. */
export function AgentCreatePage() {
  const { t, locale } = useLocale('agents');
  const navigate = useNavigate();
  const guard = usePageAccessGuard({ allowed: usePermissions().canManageAgent(), mode: 'redirect', redirectTo: '/agents', reason: t('creator.denied') });
  const wizard = useAgentCreateWizard();
  const copilot = useCopilot();
  const [prompt, setPrompt] = useState('');
  const [exitOpen, setExitOpen] = useState(false);
  const [opening, setOpening] = useState<{ id: string; load: string } | null>(null);
  const { phase, setPhase, submit, created, apply } = wizard;
  const idle = submit.kind === 'idle';

  // Templates follow the UI language; a newer load makes a template still being opened stale.
  const templates = useKeyedRequest(guard.denied ? null : `templates:${locale}`, loadAgentTemplates);
  const templateList = templates.loading ? null : (templates.value ?? []);
  // Each template load (entry, language change) starts a generation; an older one's detail is dropped.
  const templateLoad = useRef(locale);
  const openingRef = useRef(false);
  useEffect(() => {
    templateLoad.current = locale;
  }, [locale]);
  const openTemplate = async (template: AgentTemplate) => {
    if (openingRef.current) return;
    openingRef.current = true;
    const load = templateLoad.current;
    setOpening({ id: template.templateId, load });
    try {
      const detail = await loadAgentTemplate(template.templateId);
      if (load !== templateLoad.current) return;
      apply({ name: detail.name, description: detail.description, icon: template.icon, scene: detail.scene, soul: detail.soul, restriction: detail.restriction }, 1);
    } catch {
      if (load === templateLoad.current) toast.error(t('creator.discovery.templateFailed'));
    } finally {
      openingRef.current = false;
      setOpening(null);
    }
  };
  const choosePreset = (preset: AgentPreset) =>
    apply(
      {
        name: t(`creator.candidates.${preset.id}.title`),
        description: t(`creator.candidates.${preset.id}.description`),
        icon: preset.icon,
        scene: preset.scene,
        soul: t(`creator.candidates.${preset.id}.panels.soul`),
        restriction: t(`creator.candidates.${preset.id}.panels.restriction`),
      },
      1,
    );
  const chooseCandidate = (persona: AgentPersona) => apply({ name: persona.name, description: persona.description, icon: persona.icon, scene: persona.scene, soul: persona.soul, restriction: persona.restriction }, 2);
  const generate = () => {
    if (!prompt.trim()) return;
    void copilot.run(prompt, phase === 2 && copilot.generated);
    setPhase(2);
  };

  const back = useCallback(() => {
    if (!idle) return;
    if (created || phase === 1) void navigate('/agents');
    else setExitOpen(true);
  }, [idle, created, phase, navigate]);
  const activeDot = progressDot(phase);
  const topbar = useMemo(
    () => ({
      className: 'agent-management-page__topbar agent-create-page__topbar',
      left: (
        <Button variant="ghost" size="sm" iconOnly aria-label={t('creator.topbar.back')} title={t('creator.topbar.back')} disabled={!idle} onClick={back}>
          <BackChevronIcon />
        </Button>
      ),
      right: created ? null : (
        <ol className="agent-create-progress-dots" aria-label={t('creator.topbar.progress')}>
          {[0, 1, 2].map((dot) => (
            <li
              key={dot}
              className={cx('agent-create-progress-dots__dot', dot < activeDot && 'is-done', dot === activeDot && 'is-active')}
              aria-current={dot === activeDot ? 'step' : undefined}
            >
              <span className="visually-hidden">{t('creator.topbar.step', { step: dot + 1, total: 3 })}</span>
            </li>
          ))}
        </ol>
      ),
    }),
    [t, idle, back, created, activeDot],
  );
  usePageShell(SHELL, guard.shouldRender && !guard.denied ? topbar : null);
  if (guard.denied || !guard.shouldRender) return null;

  let body;
  if (submit.kind !== 'idle') body = <CreationProgress submit={submit} />;
  else if (created) body = <InstallStep created={created} form={wizard.form} onConfirmed={wizard.confirmCreated} />;
  else if (phase === 1)
    body = (
      <DiscoveryPhase
        prompt={prompt}
        onPromptChange={setPrompt}
        onSubmit={generate}
        templates={templateList}
        openingTemplate={opening?.id ?? null}
        onTemplate={(template) => void openTemplate(template)}
        onPreset={choosePreset}
        onBlank={() => apply({ name: '', description: '', icon: 'agent-1', scene: 'default', soul: '', restriction: '' }, 1)}
      />
    );
  else if (phase === 2) body = <SelectionPhase copilot={copilot} onRegenerate={generate} onSelect={chooseCandidate} onBack={() => setPhase(1)} />;
  else if (phase === 3)
    body = (
      <ConfigurePhase
        form={wizard.form}
        setForm={wizard.setForm}
        creator={wizard.creator}
        onBack={() => setPhase(wizard.backTarget)}
        onNext={() => {
          wizard.forgetCreated();
          setPhase(4);
        }}
      />
    );
  else body = <ConfirmPhase wizard={wizard} />;

  return (
    <div className={cx('agent-create-page', phase === 1 && idle && !created && 'agent-create-page--discovery')}>
      {body}
      <AlertDialog
        open={exitOpen}
        variant="danger"
        title={t('creator.exit.title')}
        description={t('creator.exit.description')}
        confirmText={t('creator.exit.leave')}
        cancelText={t('creator.exit.keep')}
        onConfirm={() => {
          setExitOpen(false);
          void navigate('/agents');
        }}
        onCancel={() => setExitOpen(false)}
      />
    </div>
  );
}
