import { useCallback, useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';

import { downloadSessionAttachment } from '../../../../chat';
import { DEMO_SESSION_ID } from '../../../../chat/history';
import { useAppLayout } from '../../../../permissions/AppLayoutContext';
import { accountUuidOf } from '../../../../session/currentUser';
import { useSessionStore } from '../../../../session/sessionStore';
import { ReadPositions, unreadBadgeCount, type ReadEntry } from '../../model/read-state/readProgress';
import { toast } from '../../../../ui';
import { ChatLog } from '../chat-log/ChatLog';
import type { AttachmentAction } from '../message-list/MessageItem';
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
  const { t } = useTranslation('chat');
  const session = props.sessionUuid;
  const loadPreview = useCallback(
    async ({ attachment }: AttachmentAction) => (await downloadSessionAttachment({ attachment, sessionUuid: session, showErrorToast: false }))?.blob,
    [session],
  );
  const onDownload = useCallback(
    ({ attachment }: AttachmentAction) => {
      void downloadSessionAttachment({ attachment, sessionUuid: session, showErrorToast: false }).then(
        (file) => {
          if (!file) return;
          const url = URL.createObjectURL(file.blob);
          const link = document.createElement('a');
          link.href = url;
          link.download = file.fileName ?? attachment.name ?? (attachment.kind === 'internal_asset' ? attachment.assetUuid : 'attachment');
          link.rel = 'noopener';
          link.click();
          // Object URLs made for downloads go after a minute.
          setTimeout(() => URL.revokeObjectURL(url), 60_000);
        },
        () => toast.error(t('messageList.attachmentDownloadFailed')),
      );
    },
    [session, t],
  );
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
          onDownloadAttachment={state.demo ? undefined : onDownload}
          onOpenAttachment={state.demo ? undefined : onDownload}
          onLoadAttachmentPreview={state.demo ? undefined : loadPreview}
          attachmentPreviewScopeKey={`${props.workspaceUuid ?? ''}:${props.sessionUuid}`}
        />
      </div>
    </section>
  );
}

