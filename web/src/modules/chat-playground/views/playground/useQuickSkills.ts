import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { fetchChatPlaygroundAgentQuickSkills, fetchPublicQuickSkills, type QuickSkill } from '../../api/quickSkills';
import type { MentionParticipant } from '../../model/composer/mentionScanner';

function defaultSkillName(id: string): string {
  return id
    .split(/[-_/]/)
    .filter(Boolean)
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ');
}

/** The "/" participants: the agent's quick skills, else the public ones. */
export function useQuickSkills(agentUuid: string | undefined, enabled: boolean): MentionParticipant[] {
  const { t } = useTranslation('skill-management');
  const [held, setHeld] = useState<{ key: string; skills: QuickSkill[] }>({ key: '', skills: [] });
  const key = enabled ? (agentUuid ?? '\u0000public') : '';
  useEffect(() => {
    if (!key) return undefined;
    let alive = true;
    (agentUuid ? fetchChatPlaygroundAgentQuickSkills(agentUuid) : fetchPublicQuickSkills()).then(
      (skills) => alive && setHeld({ key, skills }),
      () => alive && setHeld({ key, skills: [] }),
    );
    return () => {
      alive = false;
    };
  }, [key, agentUuid]);
  return useMemo(() => (held.key === key ? held.skills : []).map((skill): MentionParticipant => {
    const alias = skill.alias || t(`skills.${skill.id}.name`, { defaultValue: defaultSkillName(skill.id) });
    return {
      id: skill.skillUuid,
      type: 'skill',
      name: skill.name,
      title: skill.name,
      canonicalSkillName: skill.name || skill.id,
      alias,
      mentionKey: alias,
      ...(skill.description ? { description: skill.description } : {}),
    };
  }), [held, key, t]);
}
