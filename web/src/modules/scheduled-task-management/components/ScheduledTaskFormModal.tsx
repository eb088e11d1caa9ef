import { useId, useMemo, useState } from 'react';

import { useLocale } from '../../../i18n';
import { ApprovalModeSelect, DateInput, FormField, Input, Modal, Select } from '../../../ui';
import { useDeliverySessions } from '../hooks/useDeliverySessions';
import type { DeliveryTarget, DeliveryTargetSession } from '../model/delivery';
import type { ScheduledTaskView } from '../model/scheduledJob';
import { scheduledTaskSaveErrorMessage } from '../model/scheduleErrors';
import { hasFormErrors, validateScheduledTaskForm, type FormMessage } from '../model/scheduledTaskFormChecks';
import { createScheduledTaskForm, formFromScheduledTask, type ScheduledTaskForm } from '../model/scheduleForm';
import { changeScheduleType, changeVisualChoice, submittedExpression } from '../model/scheduleTypeChange';
import type { PromptCandidateLoader } from '../promptCandidates';
import { useDeliveryLabels } from './deliveryLabels';
import { ChannelDeliveryField } from './ChannelDeliveryField';
import { ScheduledPromptInput } from './ScheduledPromptInput';
import { approvalModeLabelsOf, SavingModalFooter } from './SavingModalFooter';
import { ScheduleTypeFields } from './ScheduleTypeFields';

export interface ScheduledTaskFormModalProps {
  open: boolean;
  mode: 'create' | 'edit';
  task: ScheduledTaskView | null;
  agentUuid: string;
  zone: string;
  loadCandidates: PromptCandidateLoader;
  onClose: () => void;
  /** Saves the form; a rejection is shown inside the modal. */
  onSubmit: (form: ScheduledTaskForm) => Promise<void>;
}

const MODEL_TIERS = ['auto', 'fast', 'standard', 'pro'] as const;

function initialForm(task: ScheduledTaskView | null, agentUuid: string): ScheduledTaskForm {
  const form = task ? formFromScheduledTask(task) : createScheduledTaskForm();
  // The workspace's agent is the task's agent; the form has no agent choice of its own here.
  form.targetAgentUuid = agentUuid;
  form.targetSkillUuid = '';
  form.deliveryEnabled = form.deliveryTargets.length > 0;
  return form;
}

/** The create and edit form of a scheduled task. */
export function ScheduledTaskFormModal({ open, mode, task, agentUuid, zone, loadCandidates, onClose, onSubmit }: ScheduledTaskFormModalProps) {
  const { t, locale } = useLocale('scheduled-task-management');
  const titleId = useId();
  const [form, setForm] = useState(() => initialForm(task, agentUuid));
  const [rememberedCron, setRememberedCron] = useState(() => (task?.scheduleInputType === 'crontab' ? form.scheduleExpr : ''));
  const [attempted, setAttempted] = useState(false);
  const [cronTouched, setCronTouched] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const [submitError, setSubmitError] = useState<string | null>(null);
  const [targetSearch, setTargetSearch] = useState('');
  const deliveryLabels = useDeliveryLabels();
  const delivery = useDeliverySessions(open, form.targetAgentUuid, targetSearch);
  const loadedIds = useMemo(() => new Set(delivery.sessions.map((session) => session.sessionUuid)), [delivery.sessions]);
  const errors = validateScheduledTaskForm(form, { loadedSessionIds: loadedIds });
  const text = (message: FormMessage | undefined) => (message ? t(message.key, message.values) : undefined);
  const update = (patch: Partial<ScheduledTaskForm>) => setForm((current) => ({ ...current, ...patch }));

  const fallbackSessions = useMemo(() => {
    const map: Record<string, DeliveryTargetSession | null> = {};
    for (const target of form.deliveryTargets) map[target.targetSessionUuid] = target.targetSession;
    return map;
  }, [form.deliveryTargets]);
  const changeTargets = (ids: string[]) => {
    const targets: DeliveryTarget[] = ids.map((id) => {
      const loaded = delivery.sessions.find((session) => session.sessionUuid === id);
      const held = form.deliveryTargets.find((target) => target.targetSessionUuid === id);
      return { targetType: 'channel_session', targetSessionUuid: id, targetSession: loaded ?? held?.targetSession ?? null };
    });
    update({ deliveryTargets: targets, deliveryEnabled: targets.length > 0 });
  };

  const submit = async () => {
    setAttempted(true);
    if (submitting || hasFormErrors(errors)) return;
    setSubmitting(true);
    setSubmitError(null);
    try {
      await onSubmit({
        ...form,
        title: form.title.trim(),
        targetAgentUuid: form.targetAgentUuid.trim(),
        targetSkillUuid: '',
        scheduleExpr: submittedExpression(form),
      });
    } catch (error) {
      setSubmitError(scheduledTaskSaveErrorMessage(error, t));
    } finally {
      setSubmitting(false);
    }
  };

  const modelOptions = [
    ...MODEL_TIERS.map((tier) => ({ value: tier, label: t(`modelOptions.${tier}`) })),
    ...(form.modelIntelligence.startsWith('model:') ? [{ value: form.modelIntelligence, label: t('modelOptions.custom', { id: form.modelIntelligence.slice(6) }) }] : []),
  ];
  const editing = mode === 'edit';

  return (
    <Modal
      open={open}
      className="scheduled-task-form"
      title={editing ? t('detailPage.editModal.title') : t('createModal.title')}
      description={editing ? t('detailPage.editModal.description') : t('createModal.description')}
      closeLabel={t('createModal.close')}
      closeDisabled={submitting}
      onClose={() => !submitting && onClose()}
      footer={
        <SavingModalFooter
          saving={submitting}
          cancelText={t('createModal.cancel')}
          saveText={submitting ? t('createModal.saving') : editing ? t('detailPage.editModal.submit') : t('createModal.confirm')}
          onCancel={onClose}
          onSave={() => void submit()}
        />
      }
    >
      <form
        className="scheduled-task-form__fields"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        {submitError && (
          <p className="scheduled-task-form__submit-error" role="alert">
            {submitError}
          </p>
        )}
        <FormField label={<Required text={t('fields.title')} />} htmlFor={titleId} error={attempted ? text(errors.title) : undefined}>
          <Input
            id={titleId}
            value={form.title}
            disabled={submitting}
            invalid={attempted && !!errors.title}
            placeholder={t('placeholders.title')}
            onChange={(event) => update({ title: event.target.value })}
          />
        </FormField>
        <FormField label={<Required text={t('fields.prompt')} />} error={attempted ? text(errors.prompt ?? errors.agent) : undefined}>
          <ScheduledPromptInput
            label={t('fields.prompt')}
            rows={8}
            placeholder={t('placeholders.prompt')}
            disabled={submitting}
            invalid={attempted && !!errors.prompt}
            agentUuid={form.targetAgentUuid}
            value={form.prompt}
            inputContext={form.inputContext}
            loadCandidates={loadCandidates}
            onChange={(prompt, inputContext) => update({ prompt, inputContext })}
          />
        </FormField>
        <ScheduleTypeFields
          form={form}
          zone={zone}
          errors={errors}
          showErrors={attempted}
          showCronError={attempted || cronTouched}
          disabled={submitting}
          onTypeChange={(next) => {
            const draft = changeScheduleType({ form, rememberedCron }, next);
            setRememberedCron(draft.rememberedCron);
            setForm(draft.form);
          }}
          onChoiceChange={(patch) => setForm((current) => changeVisualChoice(current, patch))}
          onExpressionChange={(scheduleExpr) => update({ scheduleExpr })}
          onExpressionBlur={() => setCronTouched(true)}
          onIntervalChange={update}
        />
        <FormField label={t('fields.modelIntelligence')}>
          <Select
            aria-label={t('fields.modelIntelligence')}
            disabled={submitting}
            value={form.modelIntelligence}
            options={modelOptions}
            onChange={(event) => update({ modelIntelligence: event.target.value as ScheduledTaskForm['modelIntelligence'] })}
          />
        </FormField>
        <FormField label={t('fields.approvalMode')} hint={t('approvalMode.hint')}>
          <ApprovalModeSelect
            aria-label={t('fields.approvalMode')}
            disabled={submitting}
            value={form.approvalMode}
            labels={approvalModeLabelsOf(t)}
            onValueChange={(approvalMode) => update({ approvalMode })}
          />
        </FormField>
        <FormField label={t('fields.expirationDate')}>
          <DateInput
            aria-label={t('fields.expirationDate')}
            locale={locale}
            disabled={submitting}
            placeholder={t('placeholders.expirationDate')}
            value={form.expirationAt}
            onChange={(expirationAt) => update({ expirationAt })}
          />
        </FormField>
        <ChannelDeliveryField
          labels={deliveryLabels}
          sessions={delivery.sessions}
          selectedIds={form.deliveryTargets.map((target) => target.targetSessionUuid)}
          fallbackSessions={fallbackSessions}
          loading={delivery.loading}
          loadError={delivery.loadError}
          disabled={submitting || form.targetAgentUuid.trim() === ''}
          invalid={attempted && !!errors.delivery}
          error={attempted ? text(errors.delivery) : undefined}
          searchValue={targetSearch}
          onSearchChange={setTargetSearch}
          onChange={changeTargets}
        />
      </form>
    </Modal>
  );
}

function Required({ text }: { text: string }) {
  return (
    <>
      {text}
      <span className="scheduled-task-form__required" aria-hidden="true">
        {' *'}
      </span>
    </>
  );
}
