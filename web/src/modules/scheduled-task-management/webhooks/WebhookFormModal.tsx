import { useEffect, useId, useMemo, useState } from 'react';

import { modelConfigToModelIntelligence, modelIntelligenceToModelConfig, type ModelIntelligence } from '../../../chat';
import { useLocale } from '../../../i18n';
import { ApprovalModeSelect, FormField, HelpIcon, Input, Modal, Select, Switch, Textarea, Tooltip } from '../../../ui';
import type { DeliveryTarget, DeliveryTargetSession } from '../model/delivery';
import {
  AGGREGATION_WINDOW_CHOICES,
  createWebhookForm,
  formatAggregationWindow,
  MAX_ADDITIONAL_INSTRUCTIONS,
  validateWebhookForm,
  webhookDisplayName,
  webhookFormFromView,
  webhookSubmitValues,
  type WebhookForm,
  type WebhookView,
} from '../model/webhook';
import { ChannelDeliveryField, type ChannelDeliveryLabels } from '../components/ChannelDeliveryField';
import { approvalModeLabelsOf, SavingModalFooter } from '../components/SavingModalFooter';
import { listIntakeDeliverySessions } from './webhookApi';

export interface WebhookFormModalProps {
  agentUuid: string;
  /** The intake edited, or null for a new custom intake. */
  webhook: WebhookView | null;
  onClose: () => void;
  /** Saves; a rejection keeps the modal open. */
  onSave: (values: ReturnType<typeof webhookSubmitValues>) => Promise<void>;
}

// The texts show template variables as the user writes them.
const LITERAL_VARIABLES = { title: '{{title}}', message: '{{message}}' };
const MODEL_TIERS: readonly ModelIntelligence[] = ['auto', 'fast', 'standard', 'pro'];
const PLATFORMS = ['dingtalk', 'feishu', 'lark', 'slack', 'teams', 'telegram', 'wecom', 'weixin'];
const capital = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

function useIntakeDeliveryLabels(): ChannelDeliveryLabels {
  const { t } = useLocale('webhook-management');
  return useMemo(
    () => ({
      title: t('form.deliveryTitle'),
      description: t('form.deliveryDescription'),
      sessionLabel: t('form.deliveryTarget'),
      placeholder: t('form.channelPlaceholder'),
      searchPlaceholder: t('form.deliverySearchPlaceholder'),
      empty: t('form.deliveryEmpty'),
      loadError: t('form.deliveryLoadError'),
      loading: t('form.deliveryLoading'),
      statusRunning: t('form.deliveryStatusRunning'),
      statusSelected: t('form.deliveryStatusSelected'),
      statusHidden: t('form.deliveryStatusHidden'),
      chatTypeGroup: t('form.deliveryChatTypeGroup'),
      chatTypePrivate: t('form.deliveryChatTypePrivate'),
      unavailable: t('form.deliveryUnavailable'),
      sessionFallback: t('form.deliverySessionFallback'),
      platformDefault: t('form.deliveryPlatformDefault'),
      platforms: Object.fromEntries(PLATFORMS.map((platform) => [platform, t(`form.deliveryPlatform${capital(platform)}`)])),
    }),
    [t],
  );
}

/** Creates a custom intake or edits any intake; a workspace intake keeps its built-in name. */
export function WebhookFormModal({ agentUuid, webhook, onClose, onSave }: WebhookFormModalProps) {
  const { t } = useLocale('webhook-management');
  const nameId = useId();
  const templateId = useId();
  const instructionsId = useId();
  const kind = webhook?.kind ?? 'user';
  const [form, setForm] = useState<WebhookForm>(() => (webhook ? webhookFormFromView(webhook) : createWebhookForm()));
  const [tried, setTried] = useState(false);
  const [saving, setSaving] = useState(false);
  const [sessions, setSessions] = useState<{ list: DeliveryTargetSession[]; loading: boolean; failed: boolean }>({ list: [], loading: true, failed: false });
  const labels = useIntakeDeliveryLabels();
  const validity = validateWebhookForm(form, kind);
  const update = (patch: Partial<WebhookForm>) => setForm((current) => ({ ...current, ...patch }));

  useEffect(() => {
    let cancelled = false;
    listIntakeDeliverySessions(agentUuid).then(
      (list) => !cancelled && setSessions({ list, loading: false, failed: false }),
      () => !cancelled && setSessions({ list: [], loading: false, failed: true }),
    );
    return () => {
      cancelled = true;
    };
  }, [agentUuid]);

  const fallbacks = useMemo(
    () => Object.fromEntries(form.deliveryTargets.map((target) => [target.targetSessionUuid, target.targetSession])),
    [form.deliveryTargets],
  );
  const changeTargets = (ids: string[]) => {
    const targets: DeliveryTarget[] = ids.map((id) => ({
      targetType: 'channel_session',
      targetSessionUuid: id,
      targetSession: sessions.list.find((session) => session.sessionUuid === id) ?? fallbacks[id] ?? null,
    }));
    update({ deliveryTargets: targets, deliveryEnabled: targets.length > 0, ...(targets.length === 0 ? { deliverEventBeforeResult: false } : {}) });
  };
  const save = async () => {
    setTried(true);
    if (saving || !validity.valid) return;
    setSaving(true);
    try {
      await onSave(webhookSubmitValues(form, kind, webhook ? undefined : { targetAgentUuid: agentUuid }));
    } catch {
      // The caller has reported the failure; the form stays for another try.
    } finally {
      setSaving(false);
    }
  };

  const workspace = kind === 'defaultAgent';
  const incident = webhook?.payloadType === 'incident';
  const model = modelConfigToModelIntelligence(form.modelConfig);
  const description = !webhook ? t('form.createDescription') : workspace ? t('form.workspaceEditDescription') : t('form.editDescription');
  return (
    <Modal
      open
      className="webhook-form-modal"
      title={webhook ? t('form.editTitle') : t('form.createTitle')}
      description={description}
      closeLabel={t('actions.closeModal')}
      closeDisabled={saving}
      onClose={() => !saving && onClose()}
      footer={
        <SavingModalFooter
          saving={saving}
          cancelText={t('actions.cancel')}
          saveText={saving ? t('actions.saving') : webhook ? t('actions.save') : t('actions.createIntake')}
          onCancel={onClose}
          onSave={() => void save()}
        />
      }
    >
      <div className="scheduled-task-form__fields">
        <FormField label={t('form.name')} htmlFor={nameId} error={tried && !validity.name ? t('form.nameRequired') : undefined}>
          <Input
            id={nameId}
            value={workspace && webhook ? webhookDisplayName(webhook, t) : form.name}
            readOnly={workspace}
            required={!workspace}
            invalid={tried && !validity.name}
            placeholder={t('form.namePlaceholder')}
            onChange={(event) => update({ name: event.target.value })}
          />
        </FormField>
        <FormField
          label={t('form.aggregationWindow')}
          action={
            <Tooltip
              content={
                <span className="webhook-form-modal__help">
                  <strong>{t('form.aggregationWindowHelpTitle')}</strong>
                  <span>{`${t('form.aggregationWindowHelpImmediateLabel')}: ${t('form.aggregationWindowHelpImmediate')}`}</span>
                  <span>{`${t('form.aggregationWindowHelpWindowLabel')}: ${t('form.aggregationWindowHelpWindow')}`}</span>
                </span>
              }
            >
              <HelpIcon tabIndex={0} aria-label={t('form.aggregationWindowHelpTitle')} />
            </Tooltip>
          }
        >
          <Select
            aria-label={t('form.aggregationWindow')}
            value={String(form.aggregationWindowSeconds)}
            options={AGGREGATION_WINDOW_CHOICES.map((seconds) => ({ value: String(seconds), label: formatAggregationWindow(seconds, t) }))}
            onChange={(event) => update({ aggregationWindowSeconds: Number(event.target.value) })}
          />
        </FormField>
        <FormField label={t('form.approvalMode')}>
          <ApprovalModeSelect
            aria-label={t('form.approvalMode')}
            value={form.approvalMode}
            labels={approvalModeLabelsOf(t)}
            onValueChange={(approvalMode) => update({ approvalMode })}
          />
        </FormField>
        {!workspace && (
          <FormField
            label={t('form.messageTemplate')}
            htmlFor={templateId}
            hint={t('form.messageTemplateHelp', LITERAL_VARIABLES)}
            error={tried && !validity.messageTemplate ? t('form.messageTemplateRequired') : undefined}
          >
            <Textarea
              id={templateId}
              rows={4}
              invalid={tried && !validity.messageTemplate}
              placeholder={t('form.messageTemplatePlaceholder', LITERAL_VARIABLES)}
              value={form.messageTemplate}
              onChange={(event) => update({ messageTemplate: event.target.value })}
            />
          </FormField>
        )}
        {webhook?.additionalInstructions !== undefined && (
          <FormField
            label={t('form.additionalInstructions')}
            htmlFor={instructionsId}
            error={tried && !validity.additionalInstructions ? t('form.additionalInstructionsTooLong', { count: MAX_ADDITIONAL_INSTRUCTIONS }) : undefined}
          >
            <Textarea
              id={instructionsId}
              rows={4}
              invalid={tried && !validity.additionalInstructions}
              placeholder={t('form.additionalInstructionsPlaceholder')}
              value={form.additionalInstructions}
              onChange={(event) => update({ additionalInstructions: event.target.value })}
            />
          </FormField>
        )}
        <FormField label={t('form.model')}>
          <Select
            aria-label={t('form.model')}
            value={model}
            options={[
              ...MODEL_TIERS.map((tier) => ({ value: tier, label: t(`form.modelOptions.${tier}`) })),
              ...(model.startsWith('model:') ? [{ value: model, label: model.slice(6) }] : []),
            ]}
            onChange={(event) => update({ modelConfig: modelIntelligenceToModelConfig(event.target.value as ModelIntelligence) })}
          />
        </FormField>
        <ChannelDeliveryField
          labels={labels}
          sessions={sessions.list}
          selectedIds={form.deliveryTargets.map((target) => target.targetSessionUuid)}
          fallbackSessions={fallbacks}
          loading={sessions.loading}
          loadError={sessions.failed}
          invalid={tried && !validity.delivery}
          onChange={changeTargets}
        />
        {workspace && form.deliveryTargets.length > 0 && (
          <FormField hint={incident ? t('form.deliverIncidentBeforeResultHelp') : t('form.deliverEventBeforeResultHelp')}>
            <Switch
              checked={form.deliverEventBeforeResult}
              label={incident ? t('form.deliverIncidentBeforeResult') : t('form.deliverEventBeforeResult')}
              onCheckedChange={(deliverEventBeforeResult) => update({ deliverEventBeforeResult })}
            />
            <span>{incident ? t('form.deliverIncidentBeforeResult') : t('form.deliverEventBeforeResult')}</span>
          </FormField>
        )}
      </div>
    </Modal>
  );
}
