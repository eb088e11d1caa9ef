import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';

import { DEMO_SESSION_ID } from '../../../../chat/history';
import { useAppLayout } from '../../../../permissions/AppLayoutContext';
import { accountUuidOf } from '../../../../session/currentUser';
import { useSessionStore } from '../../../../session/sessionStore';
import { ReadPositions, unreadBadgeCount, type ReadEntry } from '../../model/read-state/readProgress';
import { ChatLog } from '../chat-log/ChatLog';
import { useConversation, type ConversationInput } from './useConversation';
import './conversation.css';

const ENTRIES: ReadonlySet<string> = new Set(['notification', 'session-list', 'resume', 'scheduled-task']);

/** "/playground/chat?session_uuid=S": one session, read-only, opened where the reader left it. */
export function ChatConversationPage() {
  const { t } = useTranslation('chat');
  const [params] = useSearchParams();
  const sessionUuid = params.get('session_uuid')?.trim() || DEMO_SESSION_ID;
  const targetMessageId = params.get('message_id')?.trim() || undefined;
  const entryParam = params.get('entry') ?? '';
  const entry = ENTRIES.has(entryParam) ? (entryParam as ReadEntry) : undefined;
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid) ?? undefined;
  const user = useSessionStore((state) => state.currentUser);
  const userUuid = accountUuidOf(user) ?? user?.user_uuid?.trim() ?? undefined;
  const layout = useAppLayout();
  // The conversation scrolls inside its own log, so the shell gives it the whole content area.
  useEffect(() => {
    layout.setPageShell({ contentClassName: 'chat-playground-page-content--flush' });
    return () => layout.setPageShell(null);
  }, [layout]);
  return (
    <ConversationView
      key={`${workspaceUuid ?? ''}\u0000${sessionUuid}`}
      sessionUuid={sessionUuid}
      targetMessageId={targetMessageId}
      entry={entry}
      workspaceUuid={workspaceUuid}
      userUuid={userUuid}
      currentAuthorId={userUuid ? `user:${userUuid}` : 'user:me'}
      currentAuthorName={user?.display_name ?? user?.accountInfo?.name ?? undefined}
      fallbackTitle={t('pageTitle')}
    />
  );
}

interface ConversationViewProps extends ConversationInput {
  currentAuthorName?: string | undefined;
  fallbackTitle: string;
}

function ConversationView(props: ConversationViewProps) {
  const { state, loadOlder, onViewportStateChange, onJumpToLatest } = useConversation(props);
  const unread = useMemo(() => unreadBadgeCount(state.readState, new ReadPositions(state.messages)), [state.readState, state.messages]);
  return (
    <section className="chat-playground-page" aria-label={state.title ?? props.fallbackTitle}>
      <header className="chat-playground-page__header">
        <h1 className="chat-playground-page__title">{state.title ?? props.fallbackTitle}</h1>
      </header>
      <div className="collaboration-chat-panel">
        <ChatLog
          messages={state.messages}
          participants={state.participants}
          currentAuthorId={props.currentAuthorId}
          currentAuthorName={props.currentAuthorName}
          variant="workspace"
          isLoadingInitialMessages={state.isLoadingInitial}
          isLoadingHistory={state.isLoadingHistory}
          hasMoreHistory={state.hasMoreHistory}
          historyError={state.historyError}
          onLoadHistory={state.demo ? undefined : loadOlder}
          unreadMessageCount={unread}
          focusMessageId={state.focus?.messageId}
          focusMessageOffsetTop={state.focus?.offsetTop}
          focusRequestKey={state.focus?.key}
          onViewportStateChange={state.demo ? undefined : onViewportStateChange}
          onJumpToLatest={onJumpToLatest}
          reasoningStateScopeKey={props.sessionUuid}
        />
      </div>
    </section>
  );
}

