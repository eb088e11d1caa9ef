import { lazy, Suspense } from 'react';
import { useSearchParams } from 'react-router';

import { TaskDraftHero, type WorkspaceChatSlotProps } from '../../modules/agent-management';
import { loadChatPlaygroundPage } from '../../modules/chat-playground';
import { useLocale } from '../../i18n';
import { Button } from '../../ui';
import { useWorkspaceTaskChat } from './useWorkspaceTaskChat';
import './workspaceChatSlot.css';

const ChatPlaygroundPage = lazy(loadChatPlaygroundPage);

/**
 * The open task's conversation inside the agent workspace: the chat page, embedded, keyed by the
 * session so a switch of task starts it afresh, and reporting back to the task list. Without a
 * session it is the new task's draft. Run sessions of scheduled tasks and webhooks come with a way
 * back to where they were opened.
 */
export function WorkspaceChatSlot({ agentUuid, sessionUuid, summary, chatMutationsDisabled, maintenance, pendingFirstMessage, onBack, onUpgradeStateChange }: WorkspaceChatSlotProps) {
  const { t } = useLocale('agents');
  const [query] = useSearchParams();
  const task = useWorkspaceTaskChat(agentUuid, sessionUuid, pendingFirstMessage, Boolean(onBack));
  const sourceType = query.get('source_type')?.trim();
  if (!sessionUuid && !task.draftEmptyState) return null;
  return (
    <div className="agent-workspace-chat">
      <Suspense fallback={null}>
        <ChatPlaygroundPage
          // The session created for the draft keeps the draft's page until its first message is through.
          key={task.handsOffDraft ? task.draftTaskKey : (sessionUuid ?? task.draftTaskKey)}
          embedded
          // A task session comes from the address, where the page may edit and complete it; the
          // run sessions shown with a way back stay read as runs.
          {...(sessionUuid && onBack ? { sessionContext: { sessionUuid, ...(sourceType ? { sourceType } : {}) } } : {})}
          agentUuid={agentUuid}
          agentRuntimeStatus={summary?.status}
          mutationsDisabled={chatMutationsDisabled}
          allowMaintenanceQueue={maintenance}
          onAgentUpgradeStateChange={onUpgradeStateChange}
          {...task.pageProps}
          {...((!sessionUuid || task.handsOffDraft) && task.draftEmptyState ? { draftEmptyState: <TaskDraftHero state={task.draftEmptyState} /> } : {})}
          {...(onBack
            ? {
                headerLeadingActions: (
                  <Button variant="ghost" size="sm" onClick={onBack}>
                    {t('workspaceChat.back')}
                  </Button>
                ),
              }
            : {})}
        />
      </Suspense>
    </div>
  );
}
