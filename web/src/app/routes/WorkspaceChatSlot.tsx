import { lazy, Suspense } from 'react';
import { useSearchParams } from 'react-router';

import type { WorkspaceChatSlotProps } from '../../modules/agent-management';
import { loadChatPlaygroundPage } from '../../modules/chat-playground';
import { useLocale } from '../../i18n';
import { Button, StateEmpty } from '../../ui';
import './workspaceChatSlot.css';

const ChatPlaygroundPage = lazy(loadChatPlaygroundPage);

/**
 * The open task's conversation inside the agent workspace: the chat page, embedded, keyed by the
 * session so a switch of task starts it afresh. Run sessions of scheduled tasks and webhooks come
 * with a way back to where they were opened.
 */
export function WorkspaceChatSlot({ agentUuid, sessionUuid, summary, chatMutationsDisabled, onBack }: WorkspaceChatSlotProps) {
  const { t } = useLocale('agents');
  const [query] = useSearchParams();
  // A new task's session is created by the task list, which this build does not contain yet.
  if (!sessionUuid) {
    return (
      <div className="agent-workspace-page__placeholder" data-testid="workspace-view-unavailable">
        <StateEmpty variant="section" title={t('workspace.notAvailableYet.title', { view: t('workspace.newTask') })} description={t('workspace.notAvailableYet.description')} />
      </div>
    );
  }
  const sourceType = query.get('source_type')?.trim();
  return (
    <div className="agent-workspace-chat">
      <Suspense fallback={null}>
        <ChatPlaygroundPage
          key={sessionUuid}
          embedded
          sessionContext={{ sessionUuid, ...(sourceType ? { sourceType } : {}) }}
          agentUuid={agentUuid}
          agentRuntimeStatus={summary?.status}
          mutationsDisabled={chatMutationsDisabled}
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
