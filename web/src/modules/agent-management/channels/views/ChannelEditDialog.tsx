import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { FormField, Input, Modal, Select, Switch, Textarea, toast } from '../../../../ui';
import { updateIntegration } from '../api';
import { readChannelAccount, type ChannelGatewayAccount, type ChannelPermissionMode } from '../model/channelAccount';
import { buildChannelUpdate, channelEditForm, CHANNEL_ALIAS_MAX, clampChannelAlias, type ChannelEditForm } from '../model/channelEdit';
import { isChatterboxPlatform } from '../model/channelPlatforms';
import { ChannelTemplateField } from './ChannelTemplateField';

export interface ChannelEditDialogProps {
  agentUuid: string;
  apiBase: string;
  account: ChannelGatewayAccount | null;
  canManage: boolean;
  canChange: boolean;
  onClose: () => void;
  onSaved: (account: ChannelGatewayAccount) => void;
}

export function ChannelEditDialog({ agentUuid, apiBase, account, canManage, canChange, onClose, onSaved }: ChannelEditDialogProps) {
  const { t } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels' });
  // Keyed by the account being edited: the form starts from its values.
  const [form, setForm] = useState<ChannelEditForm | null>(() => (account ? channelEditForm(account) : null));
  const [saving, setSaving] = useState(false);
  if (!account || !form) return null;
  const set = (change: Partial<ChannelEditForm>) => setForm({ ...form, ...change });
  const platform = account.platform;
  const weixin = platform === 'weixin';
  const saveAllowed = canManage && (canChange || weixin) && !saving;

  const save = async () => {
    if (!saveAllowed) return;
    const body = buildChannelUpdate(account, form, canChange);
    if (body === null) {
      toast.success(t('edit.saveSuccess'));
      onClose();
      return;
    }
    setSaving(true);
    try {
      const reply = await updateIntegration(agentUuid, body);
      onSaved(readChannelAccount(reply, apiBase) ?? account);
      toast.success(t('edit.saveSuccess'));
      onClose();
    } catch {
      toast.error(t('edit.saveFailed'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal
      open
      title={t('edit.title')}
      closeLabel={t('edit.close')}
      closeDisabled={saving}
      onClose={onClose}
      contentStyle={{ width: 'min(calc(100vw - 32px), 560px)' }}
      confirmText={saving ? t('actions.saving') : t('actions.save')}
      confirmDisabled={!saveAllowed}
      onConfirm={() => void save()}
      cancelText={t('actions.cancel')}
      cancelDisabled={saving}
    >
      <div className="channel-form">
        {weixin && (
          <FormField label={t('alias.label')} hint={t('alias.description', { count: CHANNEL_ALIAS_MAX })}>
            <Input value={form.alias} placeholder={t('alias.placeholder')} onChange={(e) => set({ alias: clampChannelAlias(e.target.value) })} />
          </FormField>
        )}
        <FormField label={t('permission.label')}>
          <Select
            aria-label={t('permission.label')}
            disabled={!canChange}
            value={form.permissionMode}
            options={[
              { value: 'default', label: t('permission.default') },
              { value: 'full_access', label: t('permission.fullAccess') },
            ]}
            onChange={(e) => set({ permissionMode: e.target.value as ChannelPermissionMode })}
          />
        </FormField>
        {isChatterboxPlatform(platform) && (
          <FormField label={t('chatterbox.label')} hint={t('chatterbox.description')}>
            <Switch checked={form.chatterboxEnabled} disabled={!canChange} label={t('chatterbox.label')} onCheckedChange={(on) => set({ chatterboxEnabled: on })} />
            <p className="channel-form__hint">{platform === 'feishu' || platform === 'lark' ? t('chatterbox.feishuPermission') : t('chatterbox.groupMessagePermission')}</p>
            {form.chatterboxEnabled && (
              <Textarea rows={6} aria-label={t('chatterbox.rulesLabel')} disabled={!canChange} value={form.chatterboxRules} onChange={(e) => set({ chatterboxRules: e.target.value })} />
            )}
          </FormField>
        )}
        {platform === 'dingtalk' && form.permissionMode === 'default' && (
          <ChannelTemplateField value={form.interactionTemplateId} disabled={!canChange} onChange={(value) => set({ interactionTemplateId: value })} />
        )}
      </div>
    </Modal>
  );
}
