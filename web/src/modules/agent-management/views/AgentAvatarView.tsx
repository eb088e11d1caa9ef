import type { ReactNode } from 'react';

import { appConfig } from '../../../config';
import { cx } from '../../../ui';
import { safeAvatarImageUrl, type AgentAvatar } from '../model/agentAvatar';
import { presetAvatarSrc } from './agentAvatarPresets';

export interface AgentAvatarViewProps {
  avatar: AgentAvatar | null | undefined;
  className?: string;
  fallback?: ReactNode;
  label: string;
  size?: 'xs' | 'sm' | 'md' | 'lg' | 'xl';
}

/** An agent's avatar: its uploaded image, one of the presets, or a fallback letter. */
export function AgentAvatarView({ avatar, className, fallback, label, size = 'md' }: AgentAvatarViewProps) {
  const customUrl = avatar?.type === 'custom' ? safeAvatarImageUrl(avatar.imageUrl, appConfig.apiBaseUrl) : null;
  const preset = avatar?.type === 'preset' || (avatar?.type === 'custom' && !customUrl);
  return (
    // Without a label the avatar only decorates a name shown beside it.
    <span {...(label ? { role: 'img', 'aria-label': label } : { 'aria-hidden': true })} className={cx('agent-avatar', `agent-avatar--${size}`, preset && 'agent-avatar--preset', className)}>
      {!avatar && fallback !== undefined && <span className="agent-avatar__fallback" aria-hidden="true">{fallback}</span>}
      {customUrl && <img className="agent-avatar__image" src={customUrl} alt="" draggable={false} />}
      {preset && (
        <img
          className="agent-avatar__image agent-avatar__image--preset"
          src={presetAvatarSrc(avatar.type === 'preset' ? avatar.icon : 'agent-1')}
          alt=""
          draggable={false}
        />
      )}
    </span>
  );
}
