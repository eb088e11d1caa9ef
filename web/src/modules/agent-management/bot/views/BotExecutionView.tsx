import { lazy, Suspense } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, ErrorStateCard, LoadingStateCard } from '../../../../ui';
import { loadChatPlaygroundPage, type ChatPlaygroundPageProps } from '../../../chat-playground';
import type { BotTask } from '../model/botRecords';
import { canResumeBotTask } from '../model/botTaskStatus';
import { BotTaskBadge } from './BotTaskBadge';
import { BotResumeButton, type BotTaskResumeControl } from './BotTaskDetail';

const ChatPlaygroundPage = lazy(loadChatPlaygroundPage);

export interface BotExecutionViewProps {
  agentUuid: string;
  botIdentity: ChatPlaygroundPageProps['botIdentity'];
  agentRuntimeStatus: string | null;
  allowMaintenanceQueue: boolean;
  onAgentUpgradeStateChange: () => void;
  task: BotTask | null;
  missing: boolean;
  mutationsDisabled: boolean;
  resume: BotTaskResumeControl | null;
  onBack: () => void;
  onRetry: () => void;
}

/** One task's own session, as the agent worked through it. */
export function BotExecutionView({ agentUuid, botIdentity, agentRuntimeStatus, allowMaintenanceQueue, onAgentUpgradeStateChange, task, missing, mutationsDisabled, resume, onBack, onRetry }: BotExecutionViewProps) {
  const { t } = useLocale('chat');
  const back = (
    <Button variant="ghost" size="sm" onClick={onBack}>
      {t('bot.returnToMain')}
    </Button>
  );
  if (!task) {
    return (
      <div className="bot-workspace__execution">
        <div className="bot-workspace__execution-bar">{back}</div>
        {missing ? (
          <ErrorStateCard
            title={t('bot.taskUnavailable')}
            action={
              <Button variant="secondary" size="sm" onClick={onRetry}>
                {t('bot.retry')}
              </Button>
            }
          />
        ) : (
          <LoadingStateCard title={t('bot.tasksLoading')} />
        )}
      </div>
    );
  }
  return (
    <div className="bot-workspace__execution">
      <div className="bot-workspace__execution-bar">
        {back}
        <h2 className="bot-workspace__execution-title">{task.name.trim() || t('bot.taskUntitled')}</h2>
        <BotTaskBadge task={task} />
        {resume && canResumeBotTask(task) ? <BotResumeButton resume={resume} /> : null}
      </div>
      <div className="bot-workspace__chat">
        <Suspense fallback={null}>
          <ChatPlaygroundPage
            key={task.session_uuid}
            embedded
            sessionContext={{ sessionUuid: task.session_uuid, sourceType: 'bot_task' }}
            agentUuid={agentUuid}
            agentRuntimeStatus={agentRuntimeStatus ?? undefined}
            botIdentity={botIdentity}
            mutationsDisabled={mutationsDisabled || !task.can_write}
            allowMaintenanceQueue={allowMaintenanceQueue}
            onAgentUpgradeStateChange={onAgentUpgradeStateChange}
          />
        </Suspense>
      </div>
    </div>
  );
}
