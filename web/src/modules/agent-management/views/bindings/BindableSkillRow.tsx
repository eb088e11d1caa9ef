import { memo } from 'react';

import { Badge, Switch } from '../../../../ui';
import { SkillCard } from '../../../skill-management';
import { effectiveBindingEnabled, installationTone } from '../../model/bindings/installationTone';
import { skillDisplayName, type BindableSkill } from '../../model/bindings/bindableSkill';
import type { ResourceInstallation } from '../../model/bindings/resourceInstallation';
import { RuntimeStatusDot } from './RuntimeStatusDot';

/** What the rows say alike, and the actions they call, both kept stable across the view's renders. */
export interface SkillRowContext {
  groupLabel: (group: BindableSkill['group']) => string;
  importedLabel: string;
  noDescription: string;
  openLabel: (name: string) => string;
  switchLabel: (name: string) => string;
  open: (skill: BindableSkill) => void;
  retry: (id: string) => void;
  change: (id: string, wanted: boolean) => void;
  blockedClick: (id: string, wanted: boolean) => void;
  onResolveBlocker: () => void;
}

export interface BindableSkillRowProps {
  skill: BindableSkill;
  installation: ResourceInstallation | null;
  bound: boolean;
  mutating: boolean;
  blocked: boolean;
  canManage: boolean;
  changesDisabled: boolean;
  runtimeLoadFailed: boolean;
  context: SkillRowContext;
}

// One skill with its switch. Typing into the view's search draws only the rows whose own state
// changed, so a filter over hundreds of skills fits in the frame of the key.
export const BindableSkillRow = memo(function BindableSkillRow({ skill, installation, bound: boundHere, mutating, blocked, canManage, changesDisabled, runtimeLoadFailed, context }: BindableSkillRowProps) {
  const name = skillDisplayName(skill);
  const builtIn = skill.group === 'builtin';
  const bound = builtIn || boundHere;
  const tone = installation ? installationTone(installation) : null;
  const showStatus = !builtIn && !runtimeLoadFailed && (bound || mutating || tone?.isPending || tone?.tone === 'failed');
  return (
    <SkillCard
      testId={`agent-skill-${skill.id}`}
      icon={skill.icon}
      title={name}
      description={skill.description || context.noDescription}
      tag={<Badge variant="pill">{skill.imported && skill.group === 'custom' ? context.importedLabel : context.groupLabel(skill.group)}</Badge>}
      openLabel={context.openLabel(name)}
      onOpen={() => context.open(skill)}
      {...(builtIn
        ? {}
        : {
            actions: (
              <span className="agent-bindings__card-actions">
                {showStatus && (
                  <RuntimeStatusDot
                    name={name}
                    installation={installation}
                    bound={bound}
                    mutating={mutating}
                    canManage={canManage}
                    onResolveBlocker={context.onResolveBlocker}
                    onRetry={() => context.retry(skill.id)}
                  />
                )}
                <Switch
                  label={context.switchLabel(name)}
                  checked={effectiveBindingEnabled({ bound, installation, mutating })}
                  disabled={!canManage || changesDisabled}
                  blocked={blocked}
                  onBlockedChange={(wanted) => context.blockedClick(skill.id, wanted)}
                  onCheckedChange={(wanted) => context.change(skill.id, wanted)}
                />
              </span>
            ),
          })}
    />
  );
});
