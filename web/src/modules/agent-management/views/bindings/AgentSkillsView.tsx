import { Suspense, useEffect, useMemo, useRef, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { useSessionStore } from '../../../../session/sessionStore';
import { ErrorStateCard, ListSearchInput, SegmentedTabs, Skeleton, StateEmpty } from '../../../../ui';
import { LazySkillPreviewDialog } from '../../../skill-management';
import { filterSkills, skillDisplayName, type BindableSkill, type SkillGroupFilter } from '../../model/bindings/bindableSkill';
import type { WorkspaceBindingsSlotProps } from '../workspace/workspaceSlots';
import { BindableSkillRow, type SkillRowContext } from './BindableSkillRow';
import { BindingsHeader } from './BindingsHeader';
import { RuntimeErrorCard } from './RuntimeErrorCard';
import { useAgentResourceInstallations } from './useAgentResourceInstallations';
import { useBindingSwitch } from './useBindingSwitch';
import { useWorkspaceSkills } from './useWorkspaceSkills';
import './agentBindings.css';

const GROUPS: readonly SkillGroupFilter[] = ['all', 'builtin', 'market', 'custom'];

/** The agent's skills: every workspace skill with a switch that binds it to this agent. */
export function AgentSkillsView(props: WorkspaceBindingsSlotProps) {
  const { t } = useLocale('agents', { keyPrefix: 'bindings' });
  const currentWorkspace = useSessionStore((store) => store.currentWorkspaceUuid) ?? '';
  // The session's workspace first: the shared event stream follows the workspace of its newest subscriber.
  const workspaceUuid = currentWorkspace || props.detail?.workspaceUuid || '';
  const catalogue = useWorkspaceSkills();
  const [group, setGroup] = useState<SkillGroupFilter>('all');
  const [search, setSearch] = useState('');
  const [preview, setPreview] = useState<BindableSkill | null>(null);
  const boundIds = props.detail?.draft.selectedSkillUuids ?? [];
  const runtime = useAgentResourceInstallations({
    agentUuid: props.agentUuid,
    boundResourceUuids: boundIds,
    enabled: props.detail !== null,
    resourceType: 'skill',
    workspaceUuid,
  });
  const installations = runtime.installationsByResourceUuid;
  const nameOf = (id: string) => {
    const found = catalogue.skills.find((entry) => entry.id === id);
    return found ? skillDisplayName(found) : id;
  };
  const switches = useBindingSwitch({
    agentUuid: props.agentUuid,
    resourceType: 'skill',
    boundIds,
    runtime,
    installations,
    nameOf,
    onResolveBlocker: props.onResolveBlocker,
    onSaved: props.onSaved,
  });
  const shown = useMemo(() => filterSkills(catalogue.skills, group, search), [catalogue.skills, group, search]);
  // The rows get one context that never changes, so a row draws again only for its own state;
  // its actions reach the switches of the latest render.
  const latest = useRef({ switches, onResolveBlocker: props.onResolveBlocker });
  useEffect(() => {
    latest.current = { switches, onResolveBlocker: props.onResolveBlocker };
  });
  const rowContext = useMemo<SkillRowContext>(
    () => ({
      groupLabel: (key) => t(`skills.groups.${key}`),
      importedLabel: t('skills.imported'),
      noDescription: t('skills.noDescription'),
      openLabel: (name) => t('skills.openPreview', { name }),
      switchLabel: (name) => t('common.switchLabel', { name }),
      open: setPreview,
      retry: (id) => void latest.current.switches.retry(id),
      change: (id, wanted) => void latest.current.switches.change(id, wanted),
      blockedClick: (id, wanted) => latest.current.switches.blockedClick(id, wanted),
      onResolveBlocker: () => latest.current.onResolveBlocker(),
    }),
    [t],
  );
  const readOnly = !props.canManage;

  const header = (
    <BindingsHeader title={t('skills.title')} description={t('skills.description')} readOnly={readOnly} settingsPath="/settings/skills" returnTo={props.returnTo} />
  );
  if (props.detailLoading || (catalogue.loading && catalogue.skills.length === 0)) {
    return (
      <section className="agent-bindings" aria-busy="true">
        {header}
        <div className="skill-card-list">
          {Array.from({ length: 6 }, (_, index) => (
            <Skeleton key={index} height={132} className="agent-bindings__skeleton" />
          ))}
        </div>
      </section>
    );
  }
  if (props.detailError || catalogue.failed) {
    return (
      <section className="agent-bindings">
        {header}
        <ErrorStateCard eyebrow={t('common.requestFailed')} title={t('skills.loadErrorTitle')} description={t('skills.loadErrorDescription')} />
      </section>
    );
  }

  const emptyState = () => {
    if (catalogue.skills.length === 0) return <StateEmpty variant="section" title={t('skills.empty')} />;
    if (search.trim()) return <StateEmpty variant="search" title={t('skills.noMatchTitle')} description={t('common.noMatchDescription')} />;
    return <StateEmpty variant="section" title={t('skills.emptyGroupTitle')} description={t('skills.emptyGroupDescription')} />;
  };

  return (
    <section className="agent-bindings" data-testid="agent-skills-view">
      {header}
      <div className="agent-bindings__toolbar">
        <SegmentedTabs
          ariaLabel={t('skills.groupsLabel')}
          items={GROUPS.map((key) => ({ key, label: t(`skills.groups.${key}`) }))}
          value={group}
          onValueChange={(key) => setGroup(key as SkillGroupFilter)}
        />
        <ListSearchInput aria-label={t('skills.search')} placeholder={t('skills.search')} value={search} onChange={(event) => setSearch(event.target.value)} />
      </div>
      {runtime.hasLoadError && <RuntimeErrorCard onRetry={() => void runtime.refresh()} />}
      {shown.length === 0 ? (
        emptyState()
      ) : (
        <div className="skill-card-list">
          {shown.map((skill) => (
            <BindableSkillRow
              key={skill.id}
              skill={skill}
              installation={installations.get(skill.id) ?? null}
              bound={switches.bound.has(skill.id)}
              mutating={runtime.isMutating(skill.id)}
              blocked={switches.isBlocked(skill.id, runtime.hasLoadError)}
              canManage={props.canManage}
              changesDisabled={props.runtimeChangesDisabled}
              runtimeLoadFailed={runtime.hasLoadError}
              context={rowContext}
            />
          ))}
        </div>
      )}
      {preview && (
        <Suspense fallback={null}>
          <LazySkillPreviewDialog skillUuid={preview.id} skillName={skillDisplayName(preview)} open onClose={() => setPreview(null)} />
        </Suspense>
      )}
    </section>
  );
}
