import { useTranslation } from 'react-i18next';
import { Link, useSearchParams } from 'react-router';
import { Badge } from '../../../../ui';
import type { ChannelSessionScope } from '../api';
import { channelDisplayStatus, type ChannelGatewayAccount } from '../model/channelAccount';
import { readConversationQuery, withoutChannelAccount } from '../model/channelConversations';
import { hasConversationDetails } from '../model/channelPlatforms';
import { ChannelConversationDetail } from './ChannelConversationDetail';
import { ChannelConversationList } from './ChannelConversationList';
import { ChannelPlatformBadge } from './ChannelPlatformBadge';

export interface ChannelConversationsViewProps {
  scope: ChannelSessionScope;
  account: ChannelGatewayAccount | undefined;
  platformName: string;
  agentName: string;
  canChangeVisibility: boolean;
}

export function ChannelConversationsView({ scope, account, platformName, agentName, canChangeVisibility }: ChannelConversationsViewProps) {
  const { t } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels' });
  const [params] = useSearchParams();
  const query = readConversationQuery(params);
  const platform = account?.platform ?? '';
  const detail = query.sessionUuid !== '' && hasConversationDetails(platform);
  const status = account ? channelDisplayStatus(account) : null;
  return (
    <section className="channel-conversations" key={`${scope.workspaceUuid}/${scope.agentUuid}/${scope.accountUuid}/${query.sessionUuid}`}>
      <header className="channel-conversations__header">
        <Link className="channel-conversations__back" to={`?${withoutChannelAccount(params).toString()}`}>
          ← {t('conversations.backToChannels')}
        </Link>
        <div className="channel-conversations__account">
          <ChannelPlatformBadge platform={platform} name={platformName} large />
          <div>
            <h2>{account?.displayName || platformName || t('conversations.title')}</h2>
            {account?.displayName && platformName && <span className="channel-conversations__platform">{platformName}</span>}
          </div>
          {status && <Badge>{t(`runtimeStatus.${status}`)}</Badge>}
        </div>
      </header>
      {detail ? (
        <ChannelConversationDetail scope={scope} sessionUuid={query.sessionUuid} agentName={agentName} />
      ) : (
        <ChannelConversationList scope={scope} platform={platform} canChangeVisibility={canChangeVisibility} />
      )}
    </section>
  );
}
