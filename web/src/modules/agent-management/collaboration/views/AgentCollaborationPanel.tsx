// The agent's collaboration console: its card (identifier and description), the callers it
// authorises and the agents it may call. Read-only for users who may not manage the agent.
import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { AlertDialog, Badge, Button, ErrorStateCard, LoadingStateCard, toast } from '../../../../ui';
import { identifierSuffixOf } from '../model/agentIdentifier';
import type { AgentA2ATrust } from '../model/collaborationRecords';
import { useCollaboration } from '../useCollaboration';
import { CollaborationDescription } from './CollaborationDescription';
import { CollaborationIdentity } from './CollaborationIdentity';
import { CollaborationRelations } from './CollaborationRelations';
import { registerCollaborationTexts } from './collaborationTexts';
import { TrustDialog, type TrustForm } from './TrustDialog';
import './agentCollaborationPanel.css';

registerCollaborationTexts();

export interface AgentCollaborationPanelProps {
  agentUuid: string;
  agentName: string;
  agentDescription: string;
  workspaceUuid: string;
  workspaceName: string;
  canManage: boolean;
  isDetailLoading: boolean;
  hasDetailError: boolean;
  isRuntimeConfigDisabled: boolean;
  runtimeConfigDisabledReason: string | null;
}

export function AgentCollaborationPanel(props: AgentCollaborationPanelProps) {
  const { t } = useLocale('agents');
  const data = useCollaboration(props);
  const editable = props.canManage && !props.isRuntimeConfigDisabled;
  const [prefix, setPrefix] = useState('');
  const [confirmIdentifier, setConfirmIdentifier] = useState(false);
  const [descriptionDraft, setDescriptionDraft] = useState<string | null>(null);
  const [trustForm, setTrustForm] = useState<TrustForm | null>(null);
  const [deleting, setDeleting] = useState<AgentA2ATrust | null>(null);
  const [tab, setTab] = useState('authorized');

  // Losing the right to change anything closes every dialog and forgets what was typed.
  const [wasEditable, setWasEditable] = useState(editable);
  if (wasEditable !== editable) {
    setWasEditable(editable);
    if (!editable) {
      setPrefix('');
      setConfirmIdentifier(false);
      setDescriptionDraft(null);
      setTrustForm(null);
      setDeleting(null);
    }
  }

  const header = (
    <header className="agent-collaboration-panel__header">
      <div className="agent-collaboration-panel__title">
        <h1>{t('workspace.collaboration.title')}</h1>
        <Badge variant="pill" tone="accent">
          {t('workspace.collaboration.betaLabel')}
        </Badge>
      </div>
      <p>{t('workspace.collaboration.description')}</p>
    </header>
  );

  if (data.loading) {
    return (
      <section className="agent-collaboration-panel">
        {header}
        <LoadingStateCard title={t('workspace.collaboration.loadingTitle')} description={t('workspace.collaboration.loadingDescription')} />
      </section>
    );
  }
  if (data.failed || !data.snapshot) {
    return (
      <section className="agent-collaboration-panel">
        {header}
        <ErrorStateCard
          title={t('workspace.collaboration.errors.loadFailedTitle')}
          description={t('workspace.collaboration.errors.loadFailedDescription')}
          action={
            <Button variant="secondary" onClick={data.retry}>
              {t('workspace.collaboration.actions.retry')}
            </Button>
          }
        />
      </section>
    );
  }

  const { card, trusts, reachable } = data.snapshot;
  const hasIdentifier = card.canonicalName !== '';
  const introduction = t('workspace.collaboration.fields.descriptionDefaultIntroduction', {
    agentName: props.agentName.trim() || t('workspace.collaboration.fields.agentNameFallback'),
    workspaceName: props.workspaceName.trim() || t('workspace.collaboration.fields.workspaceNameFallback'),
  });
  const shownDescription = card.description || (props.agentDescription.trim() ? `${introduction}\n${props.agentDescription.trim()}` : introduction);
  const readOnlyNote = !props.canManage
    ? t('workspace.collaboration.readOnly.permission')
    : props.isRuntimeConfigDisabled
      ? props.runtimeConfigDisabledReason || t('workspace.collaboration.readOnly.unavailable')
      : null;

  const saveTrust = async () => {
    if (!trustForm) return;
    const saved = await data.putTrust({
      caller: trustForm.editing ? trustForm.editing.sourceAgentUuid : trustForm.caller,
      approvalMode: trustForm.approvalMode,
      enabled: trustForm.editing ? trustForm.editing.enabled : true,
      guardPrompt: trustForm.guardPrompt,
    });
    if (saved) {
      toast.success(t('workspace.collaboration.feedback.trustSaved'));
      setTrustForm(null);
    } else toast.error(t('workspace.collaboration.errors.saveTrustFailed'));
  };

  return (
    <section className="agent-collaboration-panel">
      {header}
      {readOnlyNote ? (
        <p className="agent-collaboration-panel__note" role="note">
          {readOnlyNote}
        </p>
      ) : null}
      {!hasIdentifier ? (
        <section className="agent-collaboration-panel__guide">
          <h2>{t('workspace.collaboration.setupGuide.title')}</h2>
          <ol>
            {(['identifier', 'description', 'authorization'] as const).map((step) => (
              <li key={step}>
                <strong>{t(`workspace.collaboration.setupGuide.${step}Title`)}</strong>
                <span>{t(`workspace.collaboration.setupGuide.${step}Description`)}</span>
              </li>
            ))}
          </ol>
        </section>
      ) : null}
      <section className="agent-collaboration-panel__card-section">
        <CollaborationIdentity
          canonicalName={card.canonicalName}
          suffix={identifierSuffixOf(card)}
          editable={editable}
          busy={data.cardBusy}
          prefix={prefix}
          onPrefixChange={setPrefix}
          confirmOpen={confirmIdentifier}
          onConfirmOpenChange={setConfirmIdentifier}
          onSave={(identifier) => data.saveExport({ canonicalName: identifier, description: shownDescription, enabled: true })}
        />
        <CollaborationDescription
          shown={shownDescription}
          saved={card.description}
          editable={editable}
          busy={data.cardBusy}
          draft={descriptionDraft}
          onDraftChange={setDescriptionDraft}
          onSave={(description) => data.saveExport({ canonicalName: card.canonicalName, description, enabled: hasIdentifier })}
        />
      </section>
      <CollaborationRelations
        trusts={trusts}
        reachable={reachable}
        tab={tab}
        onTabChange={setTab}
        manage={props.canManage}
        disabledReason={props.isRuntimeConfigDisabled ? props.runtimeConfigDisabledReason || t('workspace.collaboration.readOnly.unavailable') : null}
        trustBusy={data.trustBusy}
        hasIdentifier={hasIdentifier}
        onAdd={() => setTrustForm({ editing: null, caller: '', approvalMode: 'default', guardPrompt: '' })}
        onEdit={(trust) => setTrustForm({ editing: trust, caller: trust.sourceAgentUuid, approvalMode: trust.approvalMode, guardPrompt: trust.guardPrompt })}
        onDelete={setDeleting}
        onToggle={async (trust, enabled) => {
          const saved = await data.putTrust({ caller: trust.sourceAgentUuid, approvalMode: trust.approvalMode, enabled, guardPrompt: trust.guardPrompt });
          if (saved) toast.success(t('workspace.collaboration.feedback.trustSaved'));
          else toast.error(t('workspace.collaboration.errors.saveTrustFailed'));
        }}
      />
      {trustForm && editable ? <TrustDialog form={trustForm} trusts={trusts} busy={data.trustBusy} onChange={setTrustForm} onClose={() => setTrustForm(null)} onSave={() => void saveTrust()} /> : null}
      <AlertDialog
        open={deleting !== null && editable}
        title={t('workspace.collaboration.authorized.deleteTitle')}
        description={deleting ? t('workspace.collaboration.authorized.deleteDescription', { name: deleting.sourceDisplayName }) : ''}
        variant="danger"
        confirmText={t('workspace.collaboration.actions.delete')}
        confirmDisabled={data.trustBusy}
        cancelText={t('workspace.collaboration.actions.cancel')}
        closeOnConfirm={false}
        onCancel={() => setDeleting(null)}
        onConfirm={async () => {
          if (!deleting) return;
          const removed = await data.removeTrust(deleting.sourceAgentUuid);
          if (removed) toast.success(t('workspace.collaboration.feedback.trustDeleted'));
          else toast.error(t('workspace.collaboration.errors.deleteTrustFailed'));
          setDeleting(null);
        }}
      >
        <p className="agent-collaboration-panel__warning">{t('workspace.collaboration.authorized.deleteConsequence')}</p>
      </AlertDialog>
    </section>
  );
}
