import { useMemo } from 'react';

import { useLocale } from '../../../i18n';
import type { ChannelDeliveryLabels } from './ChannelDeliveryField';

const PLATFORM_KEYS: Readonly<Record<string, string>> = {
  dingtalk: 'delivery.platformDingtalk',
  feishu: 'delivery.platformFeishu',
  lark: 'delivery.platformLark',
  slack: 'delivery.platformSlack',
  teams: 'delivery.platformTeams',
  telegram: 'delivery.platformTelegram',
  wecom: 'delivery.platformWecom',
  weixin: 'delivery.platformWeixin',
};

/** The scheduled-task form's label set of the delivery field. */
export function useDeliveryLabels(): ChannelDeliveryLabels {
  const { t } = useLocale('scheduled-task-management');
  return useMemo(
    () => ({
      title: t('delivery.title'),
      description: t('delivery.description'),
      sessionLabel: t('delivery.sessionLabel'),
      placeholder: t('delivery.placeholder'),
      searchPlaceholder: t('delivery.searchPlaceholder'),
      empty: t('delivery.empty'),
      loadError: t('delivery.loadError'),
      loading: t('delivery.loading'),
      statusRunning: t('delivery.statusRunning'),
      statusSelected: t('delivery.statusSelected'),
      statusHidden: t('delivery.statusHidden'),
      chatTypeGroup: t('delivery.chatTypeGroup'),
      chatTypePrivate: t('delivery.chatTypePrivate'),
      unavailable: t('delivery.unavailable'),
      sessionFallback: t('delivery.sessionFallback'),
      platformDefault: t('delivery.platformDefault'),
      platforms: Object.fromEntries(Object.entries(PLATFORM_KEYS).map(([platform, key]) => [platform, t(key)])),
    }),
    [t],
  );
}
