import { useTranslation } from 'react-i18next';
import type { ChannelLabels } from '../../../scheduled-task-management';
import type { ConversationTexts, SenderTexts } from '../model/channelConversationNames';

/** The texts conversation names and sender labels are built from, in the display language. */
export function useConversationTexts(): { names: ConversationTexts; senders: SenderTexts } {
  const { t } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels.conversations' });
  const labels: ChannelLabels = {
    platformDefault: t('source.im_user'),
    platforms: {},
    chatTypeGroup: t('group'),
    chatTypePrivate: t('private'),
    unavailable: t('loadError'),
    sessionFallback: t('unnamedSession'),
  };
  return {
    names: {
      labels,
      unnamedSession: t('unnamedSession'),
      loadError: t('loadError'),
      feishuUser: t('source.feishu_user'),
      wecomGroup: t('source.wecom_group'),
      wecomUser: t('source.wecom_user'),
      withSessionSuffix: (name, suffix) => t('nameWithSessionSuffix', { name, suffix }),
    },
    senders: {
      agent: t('source.agent'),
      wechatUser: t('source.wechat_user'),
      imUser: t('source.im_user'),
      sources: { automation: t('source.automation'), task_intake: t('source.task_intake'), agent: t('source.agent'), im_user: t('source.im_user') },
    },
  };
}
