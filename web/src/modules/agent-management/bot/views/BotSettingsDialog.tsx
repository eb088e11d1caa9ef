import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { useAgentModelCatalog } from '../../../chat-playground';
import { AlertDialog, Button, FormField, Modal, Select, Textarea } from '../../../../ui';
import { BOT_ROLE_MAX_CHARACTERS, isRoleTooLong, type Bot } from '../model/botRecords';

export interface BotSettingsDialogProps {
  agentUuid: string;
  bot: Bot;
  busy: boolean;
  conflict: boolean;
  error: string | null;
  onSave: (change: { role: string; model: string; version: number }) => Promise<boolean>;
  /** Loads the latest settings; null when they could not be loaded. */
  onReload: () => Promise<Bot | null>;
  onClose: () => void;
}

type Confirm = 'discard' | 'reload' | null;

/** The shared role and model of the bot; only its creator opens it. */
export function BotSettingsDialog({ agentUuid, bot, busy, conflict, error, onSave, onReload, onClose }: BotSettingsDialogProps) {
  const { t } = useLocale('chat');
  const catalog = useAgentModelCatalog(agentUuid);
  const [role, setRole] = useState(bot.role);
  const [model, setModel] = useState(bot.model);
  const [base, setBase] = useState({ role: bot.role, model: bot.model, version: bot.version });
  const [confirm, setConfirm] = useState<Confirm>(null);
  const changed = role !== base.role || model !== base.model;
  const tooLong = isRoleTooLong(role);
  const canSave = changed && !tooLong && !busy && !conflict;

  const listed = catalog.models.filter((entry) => entry.id !== 'auto');
  const options = [
    { value: 'auto', label: t('bot.autoModel') },
    ...listed.map((entry) => ({ value: entry.id, label: entry.name?.trim() || entry.id })),
    ...(model && model !== 'auto' && !listed.some((entry) => entry.id === model) ? [{ value: model, label: model }] : []),
  ];

  const requestClose = () => {
    if (busy) return;
    if (changed) setConfirm('discard');
    else onClose();
  };
  const reload = async () => {
    setConfirm(null);
    const latest = await onReload();
    if (!latest) return;
    // The dialog now edits the latest settings; the edits made on the old ones are gone on purpose.
    setRole(latest.role);
    setModel(latest.model);
    setBase({ role: latest.role, model: latest.model, version: latest.version });
  };

  return (
    <>
      <Modal
        open
        title={t('bot.settings')}
        closeLabel={t('bot.close')}
        onClose={requestClose}
        className="bot-settings-dialog"
        footer={
          <>
            <Button variant="secondary" onClick={requestClose} disabled={busy}>
              {t('bot.cancel')}
            </Button>
            {conflict ? (
              <Button variant="secondary" disabled={busy} onClick={() => (changed ? setConfirm('reload') : void reload())}>
                {t('bot.reloadSettings')}
              </Button>
            ) : null}
            <Button
              disabled={!canSave}
              onClick={async () => {
                if (await onSave({ role, model, version: base.version })) {
                  setBase({ role, model, version: base.version + 1 });
                  onClose();
                }
              }}
            >
              {busy ? t('bot.saving') : t('bot.save')}
            </Button>
          </>
        }
      >
        <div className="bot-settings-dialog__body">
          {error ? (
            <p className="bot-settings-dialog__error" role="alert">
              {error}
            </p>
          ) : null}
          <FormField label={t('bot.model')} {...(catalog.failed ? { error: t('bot.modelLoadFailed') } : {})}>
            <Select options={options} value={model || null} placeholder={t('bot.inheritAgentModel')} onChange={(event) => setModel(event.target.value)} disabled={busy} />
          </FormField>
          <FormField label={t('bot.role')} {...(tooLong ? { error: t('bot.validation.roleTooLong') } : {})}>
            <Textarea rows={3} value={role} maxLength={BOT_ROLE_MAX_CHARACTERS} invalid={tooLong} placeholder={t('bot.rolePlaceholder')} onChange={(event) => setRole(event.target.value)} disabled={busy} />
          </FormField>
          <p className="bot-settings-dialog__note">{t('bot.sharingSummary')}</p>
        </div>
      </Modal>
      <AlertDialog
        open={confirm !== null}
        title={confirm === 'reload' ? t('bot.reloadTitle') : t('bot.discardTitle')}
        description={confirm === 'reload' ? t('bot.reloadDescription') : t('bot.discardDescription')}
        confirmText={confirm === 'reload' ? t('bot.reloadSettings') : t('bot.discard')}
        cancelText={t('bot.keepEditing')}
        variant="danger"
        onCancel={() => setConfirm(null)}
        onConfirm={() => (confirm === 'reload' ? void reload() : onClose())}
      />
    </>
  );
}
