import { useRef, useState, type ChangeEvent } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Popover, Tooltip, cx } from '../../../../ui';
import { avatarFromDraft } from '../../model/agentAvatar';
import type { AgentDraft } from '../../model/agentDraft';
import { agentAvatarPresets } from '../agentAvatarPresets';
import { AgentAvatarView } from '../AgentAvatarView';

export interface AvatarPickerProps {
  draft: AgentDraft;
  label: string;
  disabled: boolean;
  readonlyReason?: string | undefined;
  uploading: boolean;
  onPreset: (icon: string) => void;
  onFile: (file: File) => void;
}

export function AvatarPicker({ draft, label, disabled, readonlyReason, uploading, onPreset, onFile }: AvatarPickerProps) {
  const { t } = useLocale('agents');
  const [open, setOpen] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const currentPreset = draft.iconType === 'preset' ? draft.icon : null;

  const onFileChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Reset so that choosing the same file again is a change too.
    event.target.value = '';
    if (!file) return;
    setOpen(false);
    onFile(file);
  };

  const trigger = (
    <button type="button" className="agent-profile-step__avatar-button" aria-label={t('editor.avatar.triggerLabel')} disabled={disabled} aria-busy={uploading || undefined}>
      <AgentAvatarView avatar={avatarFromDraft(draft)} label={label} size="xl" />
    </button>
  );
  if (disabled) {
    return readonlyReason ? (
      <Tooltip content={readonlyReason}>
        <span className="agent-profile-step__avatar-readonly" tabIndex={0}>
          {trigger}
        </span>
      </Tooltip>
    ) : (
      trigger
    );
  }
  // The file input lives outside the popover so that closing it never loses the choice.
  return (
    <>
    <input ref={fileInput} type="file" accept="image/*" hidden onChange={onFileChosen} />
    <Popover
      open={open}
      onOpenChange={setOpen}
      side="bottom"
      align="start"
      sideOffset={10}
      showArrow={false}
      contentClassName="agent-avatar-picker"
      trigger={trigger}
      content={
        <div className="agent-avatar-picker__body">
          <p className="agent-avatar-picker__title">{t('editor.avatar.iconTitle')}</p>
          <div className="agent-avatar-picker__grid">
            {agentAvatarPresets.map((preset, index) => (
              <button
                key={preset.id}
                type="button"
                className={cx('agent-avatar-picker__preset', currentPreset === preset.id && 'agent-avatar-picker__preset--active')}
                aria-label={t('editor.avatar.presetLabel', { index: index + 1 })}
                aria-pressed={currentPreset === preset.id}
                onClick={() => {
                  onPreset(preset.id);
                  setOpen(false);
                }}
              >
                <img src={preset.src} alt="" draggable={false} />
              </button>
            ))}
          </div>
          <div className="agent-avatar-picker__divider">
            <span>{t('editor.avatar.dividerLabel')}</span>
          </div>
          <Button variant="secondary" size="sm" disabled={uploading} onClick={() => fileInput.current?.click()}>
            {uploading ? t('editor.avatar.uploading') : t('editor.avatar.uploadImage')}
          </Button>
        </div>
      }
    />
    </>
  );
}
