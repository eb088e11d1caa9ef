import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { ChatMessage, ChatParticipant } from '../../../../chat';
import { appConfig } from '../../../../config';
import { Badge, Button } from '../../../../ui';
import { fetchSharedAttachment, fetchSharedSession, fetchSharedSessionMessages, isShareUnavailable, type SharedSessionView } from '../../model/share/sessionShareApi';
import { shareTokenFromHash } from '../../model/share/shareLink';
import { prependHistory } from '../../model/list-merge/appendMessages';
import { ChatLog } from '../chat-log/ChatLog';
import type { AttachmentAction } from '../message-list/MessageItem';
import { registerConversationTexts } from '../conversationTexts';
import './sessionShare.css';

registerConversationTexts();

type PageState =
  | { kind: 'loading' }
  | { kind: 'unavailable' }
  | { kind: 'load' }
  | { kind: 'ready'; view: SharedSessionView; messages: readonly ChatMessage[]; hasMore: boolean; nextBeforeId?: string | undefined };

const EXPIRY_CHECK_MS = 1_000;

function participantsOf(view: SharedSessionView): ChatParticipant[] {
  return view.participants.map((entry) => ({
    id: entry.id,
    type: entry.id.startsWith('agent:') ? 'skill' : 'member',
    name: entry.name,
    title: entry.name,
    mentionKey: entry.id,
  }));
}

/** The public, read-only snapshot behind a share link. Sends the share token and nothing else. */
export function SessionSharePage() {
  const { t } = useTranslation('session-share');
  const { t: tChat } = useTranslation('chat');
  const token = useMemo(() => shareTokenFromHash(window.location.hash), []);
  const [state, setState] = useState<PageState>(token ? { kind: 'loading' } : { kind: 'unavailable' });
  const [historyFailed, setHistoryFailed] = useState(false);
  const [loadingMore, setLoadingMore] = useState(false);
  const [downloadFailed, setDownloadFailed] = useState(false);
  const controller = useRef<AbortController | null>(null);

  const abortAll = useCallback(() => {
    controller.current?.abort();
    controller.current = null;
  }, []);

  const load = useCallback(() => {
    if (!token) return;
    abortAll();
    const own = new AbortController();
    controller.current = own;
    Promise.all([fetchSharedSession(token, own.signal), fetchSharedSessionMessages(token, tChat, undefined, own.signal)]).then(
      ([view, page]) => {
        if (own.signal.aborted) return;
        if (view.expiresAtMs !== undefined && view.expiresAtMs <= Date.now()) return setState({ kind: 'unavailable' });
        setState({ kind: 'ready', view, messages: page.messages, hasMore: page.hasMore, nextBeforeId: page.nextBeforeId });
      },
      (error: unknown) => {
        if (own.signal.aborted) return;
        setState({ kind: isShareUnavailable(error) ? 'unavailable' : 'load' });
      },
    );
  }, [token, tChat, abortAll]);

  useEffect(() => {
    load();
    return abortAll;
  }, [load, abortAll]);

  // A share that runs out while open is gone at once: requests stop and the snapshot leaves.
  const expiresAt = state.kind === 'ready' ? state.view.expiresAtMs : undefined;
  useEffect(() => {
    if (expiresAt === undefined) return undefined;
    const timer = setInterval(() => {
      if (Date.now() < expiresAt) return;
      abortAll();
      setState({ kind: 'unavailable' });
    }, EXPIRY_CHECK_MS);
    return () => clearInterval(timer);
  }, [expiresAt, abortAll]);

  const loadMore = useCallback(() => {
    if (state.kind !== 'ready' || !state.hasMore || loadingMore || !token || !controller.current) return;
    const signal = controller.current.signal;
    setLoadingMore(true);
    setHistoryFailed(false);
    fetchSharedSessionMessages(token, tChat, state.nextBeforeId, signal).then(
      (page) => {
        if (signal.aborted) return;
        setLoadingMore(false);
        setState((current) =>
          current.kind === 'ready' ? { ...current, messages: prependHistory(page.messages, current.messages), hasMore: page.hasMore, nextBeforeId: page.nextBeforeId } : current,
        );
      },
      () => {
        if (signal.aborted) return;
        setLoadingMore(false);
        setHistoryFailed(true);
      },
    );
  }, [state, loadingMore, token, tChat]);

  const onDownload = useCallback(
    ({ attachment }: AttachmentAction) => {
      if (!token || attachment.kind !== 'internal_asset') return;
      setDownloadFailed(false);
      fetchSharedAttachment(token, attachment.assetUuid, controller.current?.signal).then(
        (blob) => {
          const url = URL.createObjectURL(blob);
          const link = document.createElement('a');
          link.href = url;
          link.download = attachment.name?.trim() || attachment.assetUuid;
          link.rel = 'noopener';
          link.click();
          setTimeout(() => URL.revokeObjectURL(url), 1_000);
        },
        () => setDownloadFailed(true),
      );
    },
    [token],
  );

  const loadPreview = useCallback(
    async ({ attachment }: AttachmentAction) =>
      token && attachment.kind === 'internal_asset' ? fetchSharedAttachment(token, attachment.assetUuid, controller.current?.signal) : undefined,
    [token],
  );

  const participants = useMemo(() => (state.kind === 'ready' ? participantsOf(state.view) : []), [state]);
  const firstId = state.kind === 'ready' ? (state.messages[0]?.anchorId ?? state.messages[0]?.id) : undefined;
  return (
    <main className="session-share-page">
      <header className="session-share-page__header">
        <img className="session-share-page__logo" src={appConfig.brandLogoSrc} alt="" />
        <span className="session-share-page__product">{appConfig.appName}</span>
        <h1 className="session-share-page__title">{state.kind === 'ready' ? state.view.name || t('title') : t('title')}</h1>
        <Badge tone="accent">{t('readOnly')}</Badge>
      </header>
      {state.kind === 'loading' ? (
        <div className="session-share-page__state" role="status">
          {t('loading')}
        </div>
      ) : null}
      {state.kind === 'unavailable' ? (
        <div className="session-share-page__state" role="alert">
          <h2>{t('unavailableTitle')}</h2>
          <p>{t('unavailable')}</p>
        </div>
      ) : null}
      {state.kind === 'load' ? (
        <div className="session-share-page__state" role="alert">
          <h2>{t('loadFailedTitle')}</h2>
          <p>{t('loadFailedDescription')}</p>
          <Button
            onClick={() => {
              setState({ kind: 'loading' });
              load();
            }}
          >
            {t('retry')}
          </Button>
        </div>
      ) : null}
      {state.kind === 'ready' ? (
        <div className="session-share-page__body collaboration-chat-panel">
          {state.hasMore ? (
            <div className="session-share-page__more">
              <Button variant="secondary" size="sm" disabled={loadingMore} onClick={loadMore}>
                {t('loadMore')}
              </Button>
              {historyFailed ? <span role="alert">{t('historyFailed')}</span> : null}
            </div>
          ) : null}
          {downloadFailed ? (
            <div className="session-share-page__notice" role="alert">
              {t('downloadFailed')}
            </div>
          ) : null}
          <ChatLog
            messages={state.messages}
            participants={participants}
            currentAuthorId={state.view.createdBy}
            variant="workspace"
            showSessionMarker={false}
            isLoadingInitialMessages={false}
            isLoadingHistory={loadingMore}
            hasMoreHistory={false}
            focusMessageId={firstId}
            focusMessageOffsetTop={0}
            onDownloadAttachment={onDownload}
            onOpenAttachment={onDownload}
            onLoadAttachmentPreview={loadPreview}
            attachmentPreviewScopeKey="share"
          />
        </div>
      ) : null}
    </main>
  );
}
