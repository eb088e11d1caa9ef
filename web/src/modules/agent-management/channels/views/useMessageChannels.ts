import { useCallback, useEffect, useState } from 'react';
import { appConfig } from '../../../../config';
import { fetchAllIntegrations, fetchConnectorCatalogue } from '../api';
import type { ChannelGatewayAccount } from '../model/channelAccount';
import type { ChannelGatewayConnector } from '../model/channelConnector';
import { readChannelLists } from '../model/channelLists';

export interface MessageChannelsData {
  accounts: ChannelGatewayAccount[];
  connectors: ChannelGatewayConnector[];
  loading: boolean;
  failed: boolean;
}

const EMPTY = { accounts: [], connectors: [] };

export function useMessageChannels(agentUuid: string, ready: boolean) {
  const [reloads, setReloads] = useState(0);
  const requestKey = ready && agentUuid !== '' ? `${agentUuid}#${reloads}` : '';
  const [loaded, setLoaded] = useState<{ key: string; lists: Omit<MessageChannelsData, 'loading' | 'failed'>; failed: boolean } | null>(null);

  useEffect(() => {
    if (requestKey === '') return;
    const controller = new AbortController();
    Promise.all([fetchAllIntegrations(agentUuid, controller.signal), fetchConnectorCatalogue(agentUuid, controller.signal)]).then(
      ([integrations, catalogue]) => {
        if (controller.signal.aborted) return;
        const lists = readChannelLists(integrations, catalogue, appConfig.isCorvantaPlatform, appConfig.apiBaseUrl);
        setLoaded({ key: requestKey, lists, failed: false });
      },
      () => !controller.signal.aborted && setLoaded({ key: requestKey, lists: EMPTY, failed: true }),
    );
    return () => controller.abort();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [requestKey]);

  // Another agent, or an agent whose detail is not loaded, shows nothing of the previous one.
  const current = loaded?.key === requestKey && requestKey !== '' ? loaded : null;
  const data: MessageChannelsData = {
    ...(current?.lists ?? EMPTY),
    loading: requestKey !== '' && current === null,
    failed: current?.failed ?? false,
  };

  const update = useCallback(
    (change: (accounts: ChannelGatewayAccount[]) => ChannelGatewayAccount[]) =>
      setLoaded((state) => (state ? { ...state, lists: { ...state.lists, accounts: change(state.lists.accounts) } } : state)),
    [],
  );
  const replaceAccount = useCallback(
    (account: ChannelGatewayAccount, first = false) =>
      update((accounts) => {
        if (!first) return accounts.map((a) => (a.bindingUuid === account.bindingUuid ? account : a));
        return [account, ...accounts.filter((a) => a.accountUuid !== account.accountUuid && a.bindingUuid !== account.bindingUuid)];
      }),
    [update],
  );
  const removeAccount = useCallback((bindingUuid: string) => update((accounts) => accounts.filter((a) => a.bindingUuid !== bindingUuid)), [update]);
  const reload = useCallback(() => setReloads((n) => n + 1), []);

  return { ...data, reload, replaceAccount, removeAccount };
}
