import { readChannelAccount, type ChannelGatewayAccount } from './channelAccount';
import { readChannelConnector, type ChannelGatewayConnector } from './channelConnector';
import { comparePlatformEntries, isBrandPlatform } from './channelPlatforms';

/** Reads accounts and connectors of the brand's platforms, sorted; a failure empties both. */
export function readChannelLists(
  integrations: readonly unknown[],
  catalogue: readonly unknown[],
  international: boolean,
  apiBase: string,
): { accounts: ChannelGatewayAccount[]; connectors: ChannelGatewayConnector[] } {
  const accounts = integrations
    .map((row) => readChannelAccount(row, apiBase))
    .filter((a): a is ChannelGatewayAccount => a !== undefined && isBrandPlatform(a.platform, international))
    .sort(comparePlatformEntries);
  const connectors = catalogue
    .map((row) => {
      const connector = readChannelConnector(row);
      const channel = connector ? accounts.find((a) => a.platform === connector.platform)?.channelUuid : undefined;
      return connector && channel ? { ...connector, channelUuid: channel } : connector;
    })
    .filter((c): c is ChannelGatewayConnector => c !== undefined && isBrandPlatform(c.platform, international))
    .sort(comparePlatformEntries);
  return { accounts, connectors };
}
