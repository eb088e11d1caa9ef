import { useEffect, useSyncExternalStore, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';

import { DEMO_SESSION_ID } from '../../../../chat/history';
import { useAppLayout } from '../../../../permissions/AppLayoutContext';
import { accountUuidOf } from '../../../../session/currentUser';
import { useSessionStore } from '../../../../session/sessionStore';
import type { ChatMessage } from '../../../../chat';
import type { BotIdentity, ComposerReplyContext } from '../../model/bot-session/botMainPayload';
import type { ReadEntry } from '../../model/read-state/readProgress';
import { draftSubmissions } from '../../model/draft/draftSubmission';
import type { SessionReplyRunSnapshot } from '../../model/live/hostReplyRuns';
import type { ComposerDraft, InitialDraftMessage } from '../composer/Composer';
import type { TaskUpdate } from './useTaskEdit';
import { ChatSessionView } from './ChatSessionView';
import { DraftTaskView, type DraftTaskInput } from './DraftTaskView';
import { registerConversationTexts } from '../conversationTexts';
import '../conversation/conversation.css';

registerConversationTexts();

const ENTRIES: ReadonlySet<string> = new Set(['notification', 'session-list', 'resume', 'scheduled-task']);

export interface ChatPlaygroundPageProps extends Partial<Omit<DraftTaskInput, 'draftEmptyState'>> {
  /** Given, a page without a session is a new task's draft instead of the demonstration. */
  draftEmptyState?: ReactNode;
  sessionContext?: { sessionUuid: string; sourceType?: string } | undefined;
  embedded?: boolean;
  agentUuid?: string | undefined;
  agentRuntimeStatus?: string | undefined;
  composerDraft?: ComposerDraft | undefined;
  takeInitialDraftMessage?: (() => InitialDraftMessage | undefined) | undefined;
  composerFocusRequestKey?: string | number | undefined;
  headerActions?: ReactNode;
  headerLeadingActions?: ReactNode;
  headerTitlePrefix?: ReactNode;
  headerTitleSuffix?: ReactNode;
  mutationsDisabled?: boolean;
  /** Whether a reply runs (or a message waits); when none does, the settled run ids of the latest request that has runs. */
  onAgentReplyRunningChange?: ((sessionUuid: string, running: boolean, settledReplyRunIds: readonly string[]) => void) | undefined;
  /** The host's reply runs per session, fresher than a cached snapshot of the session. */
  sessionReplyRunSnapshots?: readonly SessionReplyRunSnapshot[] | undefined;
  /** A title of the session the host knows, shown when it is not older than the page's own. */
  sessionTitlePatch?: { sessionUuid: string; title: string; updatedAt?: string | null | undefined } | undefined;
  /** The session the host created for a draft's first message and now shows: the draft stays until that message is through. */
  draftSessionHandoff?: { draftTaskKey: string; sessionUuid: string; title: string } | undefined;
  /** The agent is under maintenance: messages may still be written and wait for it; nothing else changes. */
  allowMaintenanceQueue?: boolean | undefined;
  /** A newer upgrade or reconnection notice of this agent appeared in the conversation. */
  onAgentUpgradeStateChange?: (() => void) | undefined;
  onAgentReplySettled?: ((sessionUuid: string, requestMessageId?: string) => void) | undefined;
  /** A renamed task, for the host's own lists. */
  onTaskUpdated?: ((update: TaskUpdate) => void) | undefined;
  /** The host asks to edit a task (from its task list); each request id is handled once. */
  taskEditRequest?: { id: string | number; sessionUuid: string } | undefined;
  /** The edit request with this id was handled (its dialog shown, or refused). */
  onTaskEditRequestHandled?: ((id: string | number) => void) | undefined;
  /** Takes the reader to a message (or its agent answer), loading older history as needed; once per key. */
  messageFocusRequest?: { messageId: string; preferAgentReply?: boolean; requestKey: string | number } | undefined;
  /** In a bot's conversations: the bot the agent answers as, and the model its shared conversation sends with. */
  botIdentity?: BotIdentity | undefined;
  botModel?: string | undefined;
  /** The task followed up in the shared conversation: the next message replies to its source. */
  composerReplyContext?: ComposerReplyContext | undefined;
  /** Agent messages that answer an earlier request of the conversation (message uuid → that request's uuid). */
  replyContextAliases?: Readonly<Record<string, string>> | undefined;
  /** The follow-up was sent, or the user dropped it. */
  onComposerReplyContextClear?: (() => void) | undefined;
  /** What the host shows under a message (given the list it stands in). */
  renderMessageSupplement?: ((message: ChatMessage, messages: readonly ChatMessage[]) => ReactNode) | undefined;
}

/** One chat session, on its own at "/playground/chat" or inside another view. */
export function ChatPlaygroundPage(props: ChatPlaygroundPageProps) {
  const { t } = useTranslation('chat');
  const [params] = useSearchParams();
  const addressSession = params.get('session_uuid')?.trim() || undefined;
  const namedSession = props.sessionContext?.sessionUuid.trim() || addressSession;
  const sessionUuid = namedSession || DEMO_SESSION_ID;
  // A message named by the address belongs to the address's session only.
  const targetMessageId = !props.sessionContext || addressSession === sessionUuid ? params.get('message_id')?.trim() || undefined : undefined;
  const entryParam = params.get('entry') ?? '';
  const entry = ENTRIES.has(entryParam) ? (entryParam as ReadEntry) : undefined;
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid) ?? undefined;
  const user = useSessionStore((state) => state.currentUser);
  const userUuid = accountUuidOf(user) ?? user?.user_uuid?.trim() ?? undefined;
  const layout = useAppLayout();
  const embedded = props.embedded ?? false;
  // On its own the conversation scrolls inside its log, so the shell gives it the whole content area.
  useEffect(() => {
    if (embedded) return undefined;
    layout.setPageShell({ contentClassName: 'chat-playground-page-content--flush' });
    return () => layout.setPageShell(null);
  }, [layout, embedded]);
  const currentAuthorId = userUuid ? `user:${userUuid}` : 'user:me';
  const currentAuthorName = user?.display_name ?? user?.accountInfo?.name ?? undefined;
  // The session created for a draft shows the draft until its first message is through: the text
  // stays in the composer should the send fail, and the session's own view then follows the answer.
  const handoff = props.draftSessionHandoff?.sessionUuid === namedSession ? props.draftSessionHandoff : undefined;
  const handoffKey = handoff?.draftTaskKey;
  const holdsDraft = useSyncExternalStore(draftSubmissions.subscribe, () => handoffKey !== undefined && draftSubmissions.awaitsFirstSend(handoffKey));
  if ((!namedSession && props.draftEmptyState !== undefined) || holdsDraft) {
    const draftTaskKey = handoffKey ?? props.draftTaskKey;
    return (
      <DraftTaskView
        key={`${workspaceUuid ?? ''}\u0000${draftTaskKey ?? ''}`}
        {...props}
        draftTaskKey={draftTaskKey}
        draftEmptyState={props.draftEmptyState ?? null}
        currentAuthorId={currentAuthorId}
        currentAuthorName={currentAuthorName}
      />
    );
  }
  return (
    <ChatSessionView
      key={`${workspaceUuid ?? ''}\u0000${sessionUuid}`}
      page={props}
      sessionUuid={sessionUuid}
      targetMessageId={targetMessageId}
      entry={entry}
      workspaceUuid={workspaceUuid}
      userUuid={userUuid}
      currentAuthorId={currentAuthorId}
      currentAuthorName={currentAuthorName}
      fallbackTitle={t('pageTitle')}
    />
  );
}
