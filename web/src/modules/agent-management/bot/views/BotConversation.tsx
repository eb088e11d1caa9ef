// The shared conversation with its inspector (tasks, a task's detail, files) and, when the address
// asks for it, one task's execution view in its place.
import { lazy, Suspense, useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { useHref, useLocation, useSearchParams } from 'react-router';

import { isDesktopShell } from '../../../../config';
import { useLocale } from '../../../../i18n';
import { accountUuidOf } from '../../../../session/currentUser';
import { useSessionStore } from '../../../../session/sessionStore';
import { Button } from '../../../../ui';
import { botMainSessionParams, botTaskSessionParams, loadChatPlaygroundPage, type ChatPlaygroundPageProps } from '../../../chat-playground';
import { botDraftStore } from '../model/botDraftStore';
import type { AgentAvatar } from '../../model/agentAvatar';
import { botAvatar, type Bot, type BotTask } from '../model/botRecords';
import { botReplyContextAliases, botTaskReceipts } from '../model/botReceipts';
import type { BotTaskGroup } from '../model/botTaskPages';
import { useBotResume } from '../useBotResume';
import { useBotTasks } from '../useBotTasks';
import { useInspectorAsDialog } from './useInspectorLayout';
import { BotExecutionView } from './BotExecutionView';
import { BotFilesPanel } from './BotFilesPanel';
import { BotInspector, type BotInspectorPanel } from './BotInspector';
import { BotTaskDetail } from './BotTaskDetail';
import { BotTaskList } from './BotTaskList';
import { BotTaskReceipts } from './BotTaskReceipts';

const ChatPlaygroundPage = lazy(loadChatPlaygroundPage);

const OFFLINE_STATUSES: ReadonlySet<string> = new Set(['offline', 'suspended', 'suspend']);

export interface BotConversationProps {
  agentUuid: string;
  agentProfile: { displayName: string; avatar: AgentAvatar | null };
  agentRuntimeStatus: string | null;
  allowMaintenanceQueue: boolean;
  onAgentUpgradeStateChange: () => void;
  bot: Bot;
  mainSessionUuid: string;
  mutationsDisabled: boolean;
  menu: ReactNode;
}

type ReplyContext = NonNullable<ChatPlaygroundPageProps['composerReplyContext']>;

export function BotConversation({ agentUuid, agentProfile, agentRuntimeStatus, allowMaintenanceQueue, onAgentUpgradeStateChange, bot, mainSessionUuid, mutationsDisabled, menu }: BotConversationProps) {
  const { t } = useLocale('chat');
  const [params, setParams] = useSearchParams();
  const location = useLocation();
  const selectedTask = params.get('bot_task')?.trim() || null;
  const execution = params.get('bot_view') === 'execution' && selectedTask !== null;
  const [panel, setPanel] = useState<BotInspectorPanel | null>(selectedTask && !execution ? 'detail' : null);
  const [group, setGroup] = useState<BotTaskGroup>('all');
  const asDialog = useInspectorAsDialog();
  const [activity, setActivity] = useState(0);
  const tasks = useBotTasks(agentUuid, bot.uuid, group, selectedTask);
  const { reload } = tasks;
  const resumer = useBotResume(agentUuid, bot.uuid, t, () => void reload());

  // Outside the execution view the address stays in the shared conversation's form, with the selected task added.
  const mainAddress = useCallback(
    (query: URLSearchParams, task: string | null) => {
      const next = botMainSessionParams(query, mainSessionUuid);
      if (task) next.set('bot_task', task);
      return next;
    },
    [mainSessionUuid],
  );
  useEffect(() => {
    if (execution) return;
    const next = mainAddress(params, selectedTask);
    if (next.toString() !== params.toString()) setParams(next, { replace: true });
  }, [execution, mainAddress, params, selectedTask, setParams]);
  const [focusRequest, setFocusRequest] = useState<{ messageId: string; requestKey: number } | undefined>(undefined);
  const [replyContext, setReplyContext] = useState<ReplyContext | undefined>(undefined);
  const [composerFocusKey, setComposerFocusKey] = useState(0);
  const botIdentity = useMemo(
    () => ({ agentId: agentUuid, name: bot.name.trim() || agentProfile.displayName, avatar: botAvatar(bot.icon_config, agentProfile.avatar) }),
    [agentUuid, bot.name, bot.icon_config, agentProfile],
  );

  const user = useSessionStore((state) => state.currentUser);
  const token = useSessionStore((state) => state.authToken) ?? '';
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid) ?? '';
  const userUuid = accountUuidOf(user) ?? '';
  const composerDraft = useMemo(() => {
    botDraftStore.enterScope(userUuid, token);
    return botDraftStore.composerDraft({ workspaceUuid, userUuid, agentUuid, botUuid: bot.uuid, mainSessionUuid });
  }, [agentUuid, bot.uuid, mainSessionUuid, token, userUuid, workspaceUuid]);

  const focusMessage = (messageUuid: string) => {
    setFocusRequest((previous) => ({ messageId: messageUuid, requestKey: (previous?.requestKey ?? 0) + 1 }));
    if (asDialog) setPanel(null);
  };
  const openTask = useCallback(
    (sessionUuid: string) => {
      setParams((previous) => mainAddress(previous, sessionUuid));
      setPanel('detail');
    },
    [mainAddress, setParams],
  );
  const followUp = (task: BotTask) => {
    setReplyContext({ sessionUuid: mainSessionUuid, messageUuid: task.source_main_message_uuid, title: task.name.trim() || t('bot.taskUntitled') });
    setComposerFocusKey((key) => key + 1);
    if (asDialog) setPanel(null);
  };
  const rows = tasks.state.allRows;
  const replyContextAliases = useMemo(() => botReplyContextAliases(rows), [rows]);
  const renderMessageSupplement = useCallback<NonNullable<ChatPlaygroundPageProps['renderMessageSupplement']>>(
    (message, messages) => <BotTaskReceipts tasks={botTaskReceipts(message, messages, agentUuid, rows)} onOpenTask={openTask} />,
    [agentUuid, rows, openTask],
  );
  const executionSearch = selectedTask ? botTaskSessionParams(params, mainSessionUuid, selectedTask) : params;
  const executionHref = useHref({ pathname: location.pathname, search: `?${executionSearch.toString()}` });
  // The desktop shell keeps to one window: the execution view opens in place, with a way back.
  const openExecution = (event: React.MouseEvent<HTMLAnchorElement>) => {
    if (!isDesktopShell()) return;
    event.preventDefault();
    setParams(executionSearch);
  };
  const closeExecution = () => setParams((previous) => mainAddress(previous, selectedTask));

  const resumeBlocked = mutationsDisabled || OFFLINE_STATUSES.has(agentRuntimeStatus ?? '');
  const resumeControl = (task: BotTask) => ({
    disabled: resumeBlocked,
    running: resumer.running !== null,
    accepted: resumer.accepted.has(task.reply_run_uuid),
    onResume: () => void resumer.resume(task),
  });

  if (execution) {
    return (
      <BotExecutionView
        agentUuid={agentUuid}
        botIdentity={botIdentity}
        agentRuntimeStatus={agentRuntimeStatus}
        allowMaintenanceQueue={allowMaintenanceQueue}
        onAgentUpgradeStateChange={onAgentUpgradeStateChange}
        task={tasks.state.selected}
        missing={tasks.state.selectedMissing || tasks.state.error !== null}
        mutationsDisabled={mutationsDisabled}
        resume={tasks.state.selected ? resumeControl(tasks.state.selected) : null}
        onBack={closeExecution}
        onRetry={() => void reload()}
      />
    );
  }

  const selected = tasks.state.selected;
  const content =
    panel === 'files' ? (
      <BotFilesPanel sessionUuid={mainSessionUuid} changeKey={activity} onFocusMessage={focusMessage} />
    ) : panel === 'detail' && selected ? (
      <BotTaskDetail
        task={selected}
        resume={resumeControl(selected)}
        executionHref={executionHref}
        onOpenExecution={openExecution}
        onFocusMessage={focusMessage}
        onFollowUp={() => followUp(selected)}
        followUpDisabled={mutationsDisabled}
        onBack={() => setPanel('tasks')}
      />
    ) : (
      <BotTaskList
        group={group}
        tasks={tasks.state}
        onGroupChange={setGroup}
        onOpenTask={openTask}
        onLoadMore={tasks.loadMore}
        onRetry={() => void reload()}
      />
    );
  const toggle = (next: BotInspectorPanel) => {
    if (next === 'tasks') void reload();
    setPanel((current) => (current === next ? null : next));
  };

  return (
    <div className="bot-workspace__conversation">
      <div className="bot-workspace__chat">
        <Suspense fallback={null}>
          <ChatPlaygroundPage
            embedded
            sessionContext={{ sessionUuid: mainSessionUuid, sourceType: 'bot_main' }}
            agentUuid={agentUuid}
            agentRuntimeStatus={agentRuntimeStatus ?? undefined}
            composerDraft={composerDraft}
            botIdentity={botIdentity}
            botModel={bot.model}
            composerReplyContext={replyContext}
            onComposerReplyContextClear={() => setReplyContext(undefined)}
            composerFocusRequestKey={composerFocusKey || undefined}
            renderMessageSupplement={renderMessageSupplement}
            replyContextAliases={replyContextAliases}
            messageFocusRequest={focusRequest}
            mutationsDisabled={mutationsDisabled}
            allowMaintenanceQueue={allowMaintenanceQueue}
            onAgentUpgradeStateChange={onAgentUpgradeStateChange}
            onAgentReplySettled={() => {
              setActivity((count) => count + 1);
              void reload();
            }}
            onUserMessageSubmitted={() => {
              setActivity((count) => count + 1);
              void reload();
            }}
            headerActions={
              <div className="bot-workspace__header-actions">
                <Button variant={panel === 'tasks' || panel === 'detail' ? 'secondary' : 'ghost'} size="sm" aria-pressed={panel === 'tasks' || panel === 'detail'} onClick={() => toggle('tasks')}>
                  {t('bot.tasks')}
                </Button>
                <Button variant={panel === 'files' ? 'secondary' : 'ghost'} size="sm" aria-pressed={panel === 'files'} onClick={() => toggle('files')}>
                  {t('bot.workspaceFilesAction')}
                </Button>
                {menu}
              </div>
            }
          />
        </Suspense>
      </div>
      <BotInspector panel={panel} onClose={() => setPanel(null)}>
        {content}
      </BotInspector>
    </div>
  );
}
