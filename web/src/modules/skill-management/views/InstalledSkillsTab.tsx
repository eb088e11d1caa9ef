import { useState } from 'react';
import { MoreHorizontal } from 'lucide-react';

import { useTranslation } from '../../../i18n';
import { ActionMenu, Badge, Button, SegmentedTabs, Skeleton, StateEmpty, type ActionMenuItem } from '../../../ui';
import type { SkillItem } from '../model';
import { SkillCard } from './SkillCard';
import { PACKAGE_ACCEPT } from './SkillEditorModal';
import { INSTALLED_GROUPS, matchesSearch, type GroupedSkill, type InstalledGroup, type InstalledSkillsState } from './useInstalledSkills';
import type { useSkillActions } from './useSkillActions';

export type GroupFilter = 'all' | InstalledGroup;

export interface InstalledSkillsTabProps {
  state: InstalledSkillsState;
  search: string;
  group: GroupFilter;
  onGroupChange: (group: GroupFilter) => void;
  canManage: boolean;
  onCreate: () => void;
  onRetry: () => void;
  onPreview: (item: SkillItem) => void;
  actions: ReturnType<typeof useSkillActions>;
}

export function skillTitle(entry: GroupedSkill, t: (key: string) => string): string {
  const { item, group } = entry;
  const fallback = t(`skills.${item.id}.name`);
  if (group === 'built-in') return item.alias ?? item.name ?? fallback;
  return item.name ?? fallback;
}

function SourceTag({ entry }: { entry: GroupedSkill }) {
  const { t } = useTranslation('skill-management');
  if (entry.group === 'market') return <Badge tone="accent">{t('skillCard.marketBadge')}</Badge>;
  if (entry.group === 'built-in') return <Badge>{t('skillCard.builtInBadge')}</Badge>;
  return <Badge tone={entry.item.isImported ? 'warning' : 'success'}>{entry.item.isImported ? t('skillCard.importedBadge') : t('skillCard.customBadge')}</Badge>;
}

export function InstalledSkillsTab({ state, search, group, onGroupChange, canManage, onCreate, onRetry, onPreview, actions }: InstalledSkillsTabProps) {
  const { t } = useTranslation('skill-management');
  const [packageInput, setPackageInput] = useState<HTMLInputElement | null>(null);
  const [packageTarget, setPackageTarget] = useState<SkillItem | null>(null);
  const matching = state.skills.filter((entry) => matchesSearch(entry.item, search));
  const shown = group === 'all' ? matching : matching.filter((entry) => entry.group === group);
  const ordered = INSTALLED_GROUPS.flatMap((g) => shown.filter((entry) => entry.group === g));
  const createButton = canManage ? (
    <Button variant="primary" onClick={onCreate}>
      {t('createButton')}
    </Button>
  ) : undefined;

  const menuItems = ({ item, group: itemGroup }: GroupedSkill): ActionMenuItem[] => {
    const items: ActionMenuItem[] = [];
    if (canManage && itemGroup === 'custom' && item.isImported && item.originalIsZip) {
      items.push({
        id: 'update',
        label: t('actions.updatePackage'),
        onSelect: () => {
          setPackageTarget(item);
          packageInput?.click();
        },
      });
    }
    if (canManage && !item.isImported) items.push({ id: 'edit', label: t('actions.edit'), onSelect: () => actions.edit(item) });
    items.push({ id: 'download', label: t('actions.download'), onSelect: () => actions.download(item) });
    if (canManage) items.push({ id: 'delete', label: t('actions.delete'), tone: 'danger', onSelect: () => actions.askDelete(item) });
    return items;
  };

  let body;
  if (state.loading && state.skills.length === 0) {
    body = (
      <div className="skill-card-list" aria-busy="true">
        {[0, 1, 2].map((index) => (
          <div key={index} className="skill-card is-skeleton">
            <Skeleton height={20} width="50%" />
            <Skeleton />
            <Skeleton width="70%" />
          </div>
        ))}
      </div>
    );
  } else if (state.failed && state.skills.length === 0) {
    body = (
      <StateEmpty
        title={t('customState.errorTitle')}
        description={t('customState.errorDescription')}
        action={
          <Button variant="secondary" onClick={onRetry}>
            {t('retry')}
          </Button>
        }
      />
    );
  } else if (state.skills.length === 0 && !search.trim()) {
    body = <StateEmpty title={t('installedState.emptyTitle')} description={t('installedState.emptyDescription')} action={createButton} />;
  } else if (ordered.length === 0 && search.trim()) {
    body = <StateEmpty variant="search" title={t('search.emptyTitle')} description={t('search.emptyDescription')} />;
  } else if (ordered.length === 0) {
    body = (
      <StateEmpty
        title={t('installedGroups.emptyTitle')}
        description={t('installedGroups.emptyDescription')}
        action={group === 'market' || group === 'custom' ? createButton : undefined}
      />
    );
  } else {
    body = (
      <div className="skill-card-list" data-testid="installed-skills">
        {ordered.map((entry) => {
          const { item } = entry;
          const title = skillTitle(entry, t);
          const opensPreview = entry.group === 'built-in' || item.isImported;
          const onOpen = opensPreview ? () => onPreview(item) : canManage ? () => actions.edit(item) : undefined;
          const locked = actions.busy.has(`download:${item.skillUuid}`) || actions.busy.has(`package:${item.skillUuid}`);
          return (
            <SkillCard
              key={`${entry.group}:${item.skillUuid}`}
              testId={`skill-card-${item.skillUuid}`}
              icon={item.icon}
              title={title}
              description={item.description ?? t('skillCard.noDescription')}
              tag={<SourceTag entry={entry} />}
              openLabel={t('skillCard.open', { name: title })}
              onOpen={onOpen}
              actions={
                entry.group === 'built-in' ? undefined : (
                  <ActionMenu
                    items={menuItems(entry)}
                    disabled={locked}
                    triggerLabel={t('skillCard.actionsLabel', { name: title })}
                    triggerIcon={<MoreHorizontal size={16} aria-hidden />}
                    triggerClassName="skill-card-menu"
                    align="end"
                  />
                )
              }
            />
          );
        })}
      </div>
    );
  }

  return (
    <div className="skill-installed">
      <SegmentedTabs
        ariaLabel={t('installedGroups.label')}
        value={group}
        onValueChange={(key) => onGroupChange(key as GroupFilter)}
        items={(['all', ...INSTALLED_GROUPS] as const).map((key) => ({ key, label: t(`installedGroups.${key}.title`) }))}
      />
      {body}
      <input
        ref={setPackageInput}
        type="file"
        accept={PACKAGE_ACCEPT}
        hidden
        data-testid="skill-update-package-input"
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          if (file && packageTarget) actions.updatePackage(packageTarget, file);
        }}
      />
    </div>
  );
}
