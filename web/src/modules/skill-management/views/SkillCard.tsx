// One skill in a list: icon, title, description, source tag and an optional action area.
import type { ReactNode } from 'react';

import { renderPresetIcon } from '../../chat-playground';
import { cx } from '../../../ui';
import { toolIconPresets } from '../model';
import './skills.css';

export function SkillIcon({ icon }: { icon: string }) {
  const tone = toolIconPresets.find((preset) => preset.name === icon)?.tone ?? 'amber';
  return (
    <span className={cx('skill-icon', `tone-${tone}`)} aria-hidden>
      {renderPresetIcon(icon)}
    </span>
  );
}

export interface SkillCardProps {
  icon: string;
  title: string;
  titleMeta?: ReactNode;
  description: string;
  tag?: ReactNode;
  footer?: ReactNode;
  actions?: ReactNode;
  wideAction?: boolean;
  openLabel?: string;
  onOpen?: () => void;
  testId?: string;
}

export function SkillCard({ icon, title, titleMeta, description, tag, footer, actions, wideAction, openLabel, onOpen, testId }: SkillCardProps) {
  // The card opens through a transparent button laid over it, so the switches and menus of the
  // action area stay controls of their own rather than controls nested inside a button.
  return (
    <article className={cx('skill-card', onOpen && 'is-openable', wideAction && 'has-wide-action')} data-testid={testId}>
      {onOpen && <button type="button" className="skill-card-open" aria-label={openLabel ?? title} onClick={onOpen} />}
      <div className="skill-card-head">
        <SkillIcon icon={icon} />
        <div className="skill-card-title">
          <h3>{title}</h3>
          {titleMeta && <span className="skill-card-meta">{titleMeta}</span>}
        </div>
        {tag}
      </div>
      <p className="skill-card-description">{description}</p>
      {(footer || actions) && (
        <div className="skill-card-footer">
          <div className="skill-card-chips">{footer}</div>
          {actions && <div className="skill-card-actions">{actions}</div>}
        </div>
      )}
    </article>
  );
}
