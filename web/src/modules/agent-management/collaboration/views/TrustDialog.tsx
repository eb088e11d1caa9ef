import { useLocale } from '../../../../i18n';
import { FormField, Input, Modal, RadioGroup, Textarea } from '../../../../ui';
import { isDuplicateCaller, type AgentA2ATrust, type ApprovalMode } from '../model/collaborationRecords';

export interface TrustForm {
  /** The trust being edited; null while adding. */
  editing: AgentA2ATrust | null;
  caller: string;
  approvalMode: ApprovalMode;
  guardPrompt: string;
}

export interface TrustDialogProps {
  form: TrustForm;
  trusts: readonly AgentA2ATrust[];
  busy: boolean;
  onChange: (form: TrustForm) => void;
  onClose: () => void;
  onSave: () => void;
}

function ModeLabel({ title, description }: { title: string; description: string }) {
  return (
    <span className="agent-collaboration-panel__mode">
      <span>{title}</span>
      <span className="agent-collaboration-panel__mode-description">{description}</span>
    </span>
  );
}

export function TrustDialog({ form, trusts, busy, onChange, onClose, onSave }: TrustDialogProps) {
  const { t } = useLocale('agents');
  const duplicate = form.editing === null && isDuplicateCaller(trusts, form.caller);
  const changed = form.editing === null ? form.caller.trim() !== '' : form.approvalMode !== form.editing.approvalMode || form.guardPrompt.trim() !== form.editing.guardPrompt;
  return (
    <Modal
      open
      title={form.editing ? t('workspace.collaboration.authorized.editTitle') : t('workspace.collaboration.authorized.addTitle')}
      closeLabel={t('workspace.collaboration.actions.cancel')}
      closeDisabled={busy}
      onClose={onClose}
      cancelText={t('workspace.collaboration.actions.cancel')}
      cancelDisabled={busy}
      confirmText={t('workspace.collaboration.actions.save')}
      confirmDisabled={busy || duplicate || !changed}
      onConfirm={onSave}
      className="agent-collaboration-panel__dialog"
    >
      <div className="agent-collaboration-panel__dialog-body">
        <FormField label={t('workspace.collaboration.fields.sourceAgentUuid')} {...(duplicate ? { error: t('workspace.collaboration.errors.duplicateTrust') } : {})}>
          <Input
            aria-label={t('workspace.collaboration.fields.sourceAgentUuid')}
            value={form.editing ? (form.editing.sourceCanonicalName ?? form.editing.sourceAgentUuid) : form.caller}
            readOnly={form.editing !== null}
            placeholder={t('workspace.collaboration.fields.sourceAgentPlaceholder')}
            autoCapitalize="none"
            autoCorrect="off"
            spellCheck={false}
            invalid={duplicate}
            onChange={(event) => onChange({ ...form, caller: event.target.value })}
          />
        </FormField>
        <FormField label={t('workspace.collaboration.fields.approvalMode')}>
          <RadioGroup
            value={form.approvalMode === 'trusted_full' ? 'full_access' : 'default'}
            aria-label={t('workspace.collaboration.fields.approvalMode')}
            onValueChange={(value: string) => onChange({ ...form, approvalMode: value === 'full_access' ? 'trusted_full' : 'default' })}
            options={[
              { value: 'default', label: <ModeLabel title={t('workspace.collaboration.approvalMode.default')} description={t('workspace.collaboration.approvalMode.defaultDescription')} /> },
              { value: 'full_access', label: <ModeLabel title={t('workspace.collaboration.approvalMode.fullAccess')} description={t('workspace.collaboration.approvalMode.fullAccessDescription')} /> },
            ]}
          />
        </FormField>
        <FormField label={t('workspace.collaboration.fields.guardPrompt')}>
          <Textarea
            aria-label={t('workspace.collaboration.fields.guardPrompt')}
            rows={3}
            value={form.guardPrompt}
            placeholder={t('workspace.collaboration.fields.guardPromptPlaceholder')}
            onChange={(event) => onChange({ ...form, guardPrompt: event.target.value })}
          />
        </FormField>
      </div>
    </Modal>
  );
}
