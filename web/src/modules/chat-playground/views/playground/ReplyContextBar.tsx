import { useTranslation } from 'react-i18next';

import './replyContextBar.css';

/** Above the composer while the next message follows up on something (a bot's task). */
export function ReplyContextBar({ title, onClear }: { title: string; onClear: (() => void) | undefined }) {
  const { t } = useTranslation('chat');
  return (
    <div className="chat-playground-page__reply-context" role="status">
      <span className="chat-playground-page__reply-context-title">{t('botConversation.label', { title })}</span>
      {onClear ? (
        <button type="button" onClick={onClear}>
          {t('botConversation.clear')}
        </button>
      ) : null}
    </div>
  );
}
