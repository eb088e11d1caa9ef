import { memo } from 'react';
import { useTranslation } from 'react-i18next';

import type { ChatMessage } from '../../../../chat';
import { cx } from '../../../../ui';

const RETRY_REASON_KEYS: Record<string, string> = {
  llm_call_failed: 'llmCallFailed',
  llm_network_error: 'llmNetworkError',
  llm_rate_limited: 'llmRateLimited',
  llm_timeout: 'llmTimeout',
  llm_upstream_error: 'llmUpstreamError',
  unknown: 'unknown',
};

function noticeText(message: ChatMessage, t: (key: string, options?: Record<string, unknown>) => string): { text: string; tone: string } | undefined {
  const notice = message.runtimeNotice;
  if (!notice) return undefined;
  switch (notice.kind) {
    case 'agent_ready':
      return { text: t('messageList.agentUpgrade.connectionReady'), tone: 'config' };
    case 'agent_upgrade':
      if (notice.state === 'failed') return { text: t(`messageList.agentUpgrade.failed_${notice.recovery ?? 'not_needed'}`, { version: notice.targetVersion }), tone: 'danger' };
      return { text: t(`messageList.agentUpgrade.${notice.state}`, { version: notice.targetVersion }), tone: notice.state === 'succeeded' ? 'success' : 'config' };
    case 'config_activation': {
      const key = notice.state === 'applied' && notice.restarted ? 'restarted' : notice.state;
      return { text: t(`messageList.localConfig.activation.${key}`), tone: notice.state === 'applied' ? 'success' : notice.state === 'not_applied' ? 'danger' : 'config' };
    }
    case 'llm_retry':
      if (notice.dismissed) return undefined;
      if (notice.state === 'recovered') return { text: t('messageList.llmRetry.recovered'), tone: 'success' };
      return {
        text: t('messageList.llmRetry.retrying', {
          reason: t(`messageList.llmRetry.reason.${RETRY_REASON_KEYS[notice.reason] ?? 'unknown'}`),
          attempt: notice.retryAttempt,
          maxRetries: notice.maxRetries,
        }),
        tone: 'running danger',
      };
    case 'history_compaction':
      return { text: t(`messageList.historyCompaction.${notice.state}`), tone: notice.state === 'running' ? 'running' : 'config' };
    default:
      return undefined;
  }
}

export const RuntimeNoticeItem = memo(function RuntimeNoticeItem({ message, anchorId }: { message: ChatMessage; anchorId: string }) {
  const { t } = useTranslation('chat');
  const shown = noticeText(message, t);
  if (!shown) return null;
  return (
    <div
      className={cx('collaboration-chat-panel__runtime-notice', ...shown.tone.split(' ').map((tone) => `collaboration-chat-panel__runtime-notice--${tone}`))}
      role="status"
      aria-live="polite"
      data-message-id={anchorId}
    >
      {shown.text}
    </div>
  );
});
