import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { Badge, Button, ErrorStateCard, Modal, Skeleton } from '../../../../ui';
import { trySaveOrDownload } from '../../../chat-playground';
import { downloadAttachment, fetchChannelConversation, fetchChannelHistory, type ChannelSessionScope } from '../api';
import { channelConversationName, channelSenderLabel, type ChannelConversation } from '../model/channelConversationNames';
import {
  prependChannelHistory,
  startChannelHistory,
  withChannelSession,
  type ChannelAttachment,
  type ChannelHistory,
  type ChannelMessage,
} from '../model/channelConversations';
import { useConversationTexts } from './useConversationTexts';

interface Preview {
  name: string;
  url: string;
}

export function ChannelConversationDetail({ scope, sessionUuid, agentName }: { scope: ChannelSessionScope; sessionUuid: string; agentName: string }) {
  const { t, i18n } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels.conversations' });
  const texts = useConversationTexts();
  const [params, setParams] = useSearchParams();
  type Loaded = { conversation: ChannelConversation; history: ChannelHistory } | 'failed';
  const requestKey = `${scope.workspaceUuid}/${scope.agentUuid}/${scope.accountUuid}/${sessionUuid}`;
  const [loaded, setLoaded] = useState<{ key: string; value: Loaded } | null>(null);
  // A reply for another conversation reads as still loading.
  const state = loaded?.key === requestKey ? loaded.value : null;
  const setState = (update: (value: Loaded) => Loaded) =>
    setLoaded((current) => (current && current.key === requestKey ? { key: requestKey, value: update(current.value) } : current));
  const [loadingOlder, setLoadingOlder] = useState(false);
  const [olderFailed, setOlderFailed] = useState(false);
  const [attachmentFailed, setAttachmentFailed] = useState(false);
  const [preview, setPreview] = useState<Preview | null>(null);

  useEffect(() => {
    const controller = new AbortController();
    (async () => {
      const conversation = await fetchChannelConversation(scope, sessionUuid, controller.signal);
      const first = await fetchChannelHistory(scope, sessionUuid, null, controller.signal);
      if (!controller.signal.aborted) setLoaded({ key: requestKey, value: { conversation, history: startChannelHistory(first) } });
    })().catch(() => !controller.signal.aborted && setLoaded({ key: requestKey, value: 'failed' }));
    return () => controller.abort();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [requestKey]);

  useEffect(
    () => () => {
      if (preview) URL.revokeObjectURL(preview.url);
    },
    [preview],
  );

  const back = () => setParams(withChannelSession(params, null), { replace: true });
  if (state === null) return <Skeleton className="channel-conversations__placeholder" />;
  if (state === 'failed') return <ErrorStateCard title={t('loadError')} description={t('loadErrorDescription')} />;
  const { conversation, history } = state;
  const name = channelConversationName(conversation, texts.names);
  const plainName = channelConversationName(conversation, texts.names, false);

  const loadOlder = async () => {
    const cursor = history.nextBeforeId;
    if (cursor === null || loadingOlder) return;
    setLoadingOlder(true);
    setOlderFailed(false);
    try {
      const page = await fetchChannelHistory(scope, sessionUuid, cursor);
      setState((s) => (s !== 'failed' ? { ...s, history: prependChannelHistory(s.history, cursor, page) } : s));
    } catch {
      setOlderFailed(true);
    } finally {
      setLoadingOlder(false);
    }
  };

  const open = async (message: ChannelMessage, attachment: ChannelAttachment) => {
    setAttachmentFailed(false);
    try {
      const blob = await downloadAttachment(scope, sessionUuid, message.id, attachment.assetUuid);
      const fileName = attachment.name || t('attachment');
      if (attachment.kind === 'image' && blob.type.startsWith('image/')) {
        setPreview({ name: fileName, url: URL.createObjectURL(blob) });
        return;
      }
      // The desktop window has no download handler: files go through its save dialog.
      if (!(await trySaveOrDownload(blob, fileName))) setAttachmentFailed(true);
    } catch {
      setAttachmentFailed(true);
    }
  };

  const day = new Intl.DateTimeFormat(i18n.language, { year: 'numeric', month: 'short', day: 'numeric' });
  const clock = new Intl.DateTimeFormat(i18n.language, { hour: '2-digit', minute: '2-digit' });
  const valid = (iso: string) => Number.isFinite(Date.parse(iso));
  const dayLines: string[] = [];
  let previousDate = '';
  for (const message of history.messages) {
    const date = valid(message.occurredAt) ? day.format(new Date(message.occurredAt)) : '';
    dayLines.push(date !== '' && date !== previousDate ? date : '');
    if (date !== '') previousDate = date;
  }
  const senderContext = { platform: conversation.platform, chatType: conversation.chatType, name: plainName, duplicatePrivateName: conversation.duplicatePrivateName };

  return (
    <div className="channel-conversation">
      <header className="channel-conversation__header">
        <Button variant="ghost" size="sm" onClick={back}>← {t('backToSessions')}</Button>
        <h3>{name || t('detailTitle')}</h3>
        <Badge>{conversation.chatType === 'group' ? t('group') : t('private')}</Badge>
        <Badge tone="accent">{t('readOnly')}</Badge>
      </header>
      {conversation.hidden && <p className="channel-form__hint">{t('hiddenNotice')}</p>}
      {history.nextBeforeId !== null && (
        <Button variant="secondary" size="sm" disabled={loadingOlder} onClick={() => void loadOlder()}>{t('loadEarlier')}</Button>
      )}
      {olderFailed && <p className="channel-form__error" role="alert">{t('loadError')}</p>}
      {attachmentFailed && <p className="channel-form__error" role="alert">{t('attachmentError')}</p>}
      {history.messages.length === 0 ? (
        <p className="channel-form__hint">{t('emptyMessages')}</p>
      ) : (
        <ol className="channel-conversation__messages">
          {history.messages.map((message, index) => {
            const date = dayLines[index] ?? '';
            const label = channelSenderLabel(message, senderContext, agentName, texts.senders);
            const user = message.source === 'im_user';
            return (
              <li key={message.id} className={user ? 'channel-message channel-message--user' : 'channel-message channel-message--agent'}>
                {date && <p className="channel-message__day">{t('historyDay', { date })}</p>}
                <div className="channel-message__head">
                  <span className="channel-message__avatar" aria-hidden="true">{[...label][0]?.toUpperCase() ?? '?'}</span>
                  <strong>{label}</strong>
                  {(message.source === 'automation' || message.source === 'task_intake') && message.sender && <Badge>{t(`source.${message.source}`)}</Badge>}
                  {valid(message.occurredAt) && <time dateTime={message.occurredAt}>{clock.format(new Date(message.occurredAt))}</time>}
                </div>
                {/* Bodies come from chat platforms: always shown as text, never as markup. */}
                <p className="channel-message__body">{message.body}</p>
                {message.attachments.length > 0 && (
                  <div className="channel-message__attachments">
                    {message.attachments.map((attachment) => (
                      <Button key={attachment.assetUuid} variant="secondary" size="sm" onClick={() => void open(message, attachment)}>
                        {attachment.name || t('attachment')}
                      </Button>
                    ))}
                  </div>
                )}
              </li>
            );
          })}
        </ol>
      )}
      <Modal open={preview !== null} title={preview?.name ?? t('attachment')} closeLabel={t('close')} onClose={() => setPreview(null)}>
        {preview && <img className="agent-channel-conversations__image" src={preview.url} alt={preview.name} />}
      </Modal>
    </div>
  );
}
