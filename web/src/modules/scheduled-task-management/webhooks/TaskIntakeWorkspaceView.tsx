import { useNavigate } from 'react-router';

import { WebhookConversationRedirect } from './WebhookConversationRedirect';
import { WebhookListView } from './WebhookListView';

/** What the agent workspace hands its task-intake view. */
export interface TaskIntakeWorkspaceViewProps {
  agentUuid: string;
  selectedWebhookUuid: string | null;
  canManage: boolean;
  createDisabled: boolean;
  mutationsDisabled: boolean;
  /** An intake with a conversation opens its run; any other its address. */
  onOpenWebhook: (webhookUuid: string, run: { sessionUuid: string } | null) => void;
}

/** The workspace's view: the intake list, or an intake's address that leads to its conversation. */
export function TaskIntakeWorkspaceView({ agentUuid, selectedWebhookUuid, onOpenWebhook, ...props }: TaskIntakeWorkspaceViewProps) {
  const navigate = useNavigate();
  if (selectedWebhookUuid) {
    return (
      <WebhookConversationRedirect
        webhookUuid={selectedWebhookUuid}
        onOpenSession={(session) => onOpenWebhook(session.webhookUuid, { sessionUuid: session.sessionUuid })}
        onBack={() => void navigate(`/agents/${encodeURIComponent(agentUuid)}/workspace/task-intake`)}
      />
    );
  }
  return (
    <WebhookListView
      agentUuid={agentUuid}
      canManage={props.canManage}
      createDisabled={props.createDisabled}
      mutationsDisabled={props.mutationsDisabled}
      onOpen={(webhook) => onOpenWebhook(webhook.webhookUuid, webhook.sessionUuid ? { sessionUuid: webhook.sessionUuid } : null)}
    />
  );
}
