import {
  createAgentIMIntegration,
  downloadChannelMessageAttachment,
  getChannelAccountSession,
  getChannelAccountSessions,
  patchChannelAccountSessionVisibility,
  deleteAgentIMIntegration,
  fetchAgentChannelGatewayConnector,
  fetchAgentChannelGatewayConnectors,
  fetchAgentIMIntegrations,
  getChannelAccountSessionMessages,
  pollAgentChannelGatewayLogin,
  startAgentChannelGatewayAccount,
  startAgentChannelGatewayLogin,
  stopAgentChannelGatewayAccount,
  updateAgentIMIntegration,
  type CallOptions,
} from '../../../api';
import { readPage, type Page } from '../../scheduled-task-management';
import { readChannelConversation, type ChannelConversation } from './model/channelConversationNames';
import { readChannelConnector, readConnectorList, type ChannelGatewayConnector } from './model/channelConnector';
import { readChannelHistoryPage, type ChannelHistoryPage } from './model/channelConversations';
import { OVERWRITE_REQUIRED_CODE } from './model/channelConnection';
import type { ChannelUpdateBody } from './model/channelEdit';

export const INTEGRATIONS_PAGE_SIZE = 100;
// A service that keeps reporting more rows than it hands out must not keep the console loading.
const MAX_INTEGRATION_PAGES = 1_000;

// The dialog shows its own texts (credential errors may quote the provider's reply), so the common
// toast stays off; the conflict code is named as well in case a caller turns toasts back on.
const suppressOverwrite: CallOptions = { suppressErrorToastCodes: [OVERWRITE_REQUIRED_CODE], showErrorToast: false };

/** Every integration of the agent, page after page, until the total is reached or a page is empty. */
export async function fetchAllIntegrations(agentUuid: string, signal?: AbortSignal): Promise<unknown[]> {
  const rows: unknown[] = [];
  let page = 1;
  let pageSize = INTEGRATIONS_PAGE_SIZE;
  for (let round = 0; round < MAX_INTEGRATION_PAGES; round += 1) {
    const reply = await fetchAgentIMIntegrations({ agent_uuid: agentUuid }, { page, page_size: pageSize }, { signal });
    const read = readPage(reply, { page, pageSize }, (row) => row);
    if (read.items.length === 0) break;
    rows.push(...read.items);
    const total = Math.max(read.total, rows.length);
    if (rows.length >= total) break;
    page = Math.max(read.page, page) + 1;
    pageSize = read.pageSize;
  }
  return rows;
}

export async function fetchConnectorCatalogue(agentUuid: string, signal?: AbortSignal): Promise<unknown[]> {
  return readConnectorList(await fetchAgentChannelGatewayConnectors({ agent_uuid: agentUuid }, undefined, { signal }));
}

/** Detail of one connector, asked for at most once per platform while the dialog lives. */
export function createConnectorDetailLoader(agentUuid: string) {
  const asked = new Map<string, Promise<ChannelGatewayConnector | undefined>>();
  return {
    load(platform: string, channelUuid: string): Promise<ChannelGatewayConnector | undefined> {
      const known = asked.get(platform);
      if (known) return known;
      const request = fetchAgentChannelGatewayConnector({ agent_uuid: agentUuid, platform }, undefined, { showErrorToast: false }).then(
        (reply) => readChannelConnector(reply, channelUuid),
      );
      asked.set(platform, request);
      return request;
    },
    /** Retry after a failure asks again. */
    forget(platform: string): void {
      asked.delete(platform);
    },
  };
}

export function createIntegration(agentUuid: string, body: Record<string, unknown>): Promise<unknown> {
  return createAgentIMIntegration({ agent_uuid: agentUuid }, body, suppressOverwrite);
}

export function updateIntegration(agentUuid: string, body: ChannelUpdateBody): Promise<unknown> {
  return updateAgentIMIntegration({ agent_uuid: agentUuid, binding_uuid: body.binding_uuid }, body, { showErrorToast: false });
}

export function deleteIntegration(agentUuid: string, bindingUuid: string): Promise<unknown> {
  return deleteAgentIMIntegration({ agent_uuid: agentUuid, binding_uuid: bindingUuid }, undefined, { showErrorToast: false });
}

export function setAccountRuntime(agentUuid: string, accountUuid: string, action: 'start' | 'stop'): Promise<unknown> {
  const call = action === 'start' ? startAgentChannelGatewayAccount : stopAgentChannelGatewayAccount;
  return call({ agent_uuid: agentUuid, account_uuid: accountUuid }, {}, { showErrorToast: false });
}

export function startQrLogin(agentUuid: string, platform: string, body: Record<string, unknown>): Promise<unknown> {
  return startAgentChannelGatewayLogin({ agent_uuid: agentUuid, platform }, body, { showErrorToast: false });
}

export function pollQrLogin(agentUuid: string, platform: string, challengeUuid: string, overwrite: boolean): Promise<unknown> {
  const body = { challenge_uuid: challengeUuid, ...(overwrite ? { overwrite: true } : {}) };
  return pollAgentChannelGatewayLogin({ agent_uuid: agentUuid, platform }, body, suppressOverwrite);
}

export interface ChannelSessionScope {
  workspaceUuid: string;
  agentUuid: string;
  accountUuid: string;
}

export async function fetchChannelHistory(
  scope: ChannelSessionScope,
  sessionUuid: string,
  beforeId: string | null,
  signal?: AbortSignal,
): Promise<ChannelHistoryPage> {
  const reply = await getChannelAccountSessionMessages(
    { agent_uuid: scope.agentUuid, account_uuid: scope.accountUuid, session_uuid: sessionUuid },
    beforeId === null ? {} : { before_id: beforeId },
    { signal, showErrorToast: false, workspaceUuid: scope.workspaceUuid },
  );
  return readChannelHistoryPage(reply);
}

export const CONVERSATIONS_PAGE_SIZE = 20;

const sessionParams = (scope: ChannelSessionScope, sessionUuid: string) => ({
  agent_uuid: scope.agentUuid,
  account_uuid: scope.accountUuid,
  session_uuid: sessionUuid,
});

export function fetchChannelConversations(
  scope: ChannelSessionScope,
  query: { page: number; search: string; chatType: string; hidden: string },
  signal?: AbortSignal,
): Promise<Page<ChannelConversation>> {
  const search = query.search.trim();
  const params = {
    page: query.page,
    page_size: CONVERSATIONS_PAGE_SIZE,
    ...(search ? { search } : {}),
    ...(query.chatType ? { chat_type: query.chatType } : {}),
    ...(query.hidden ? { delivery_config_hidden: query.hidden } : {}),
  };
  return getChannelAccountSessions({ agent_uuid: scope.agentUuid, account_uuid: scope.accountUuid }, params, {
    signal,
    showErrorToast: false,
    workspaceUuid: scope.workspaceUuid,
  }).then((reply) => readPage(reply, { page: query.page, pageSize: CONVERSATIONS_PAGE_SIZE }, readChannelConversation));
}

export async function fetchChannelConversation(scope: ChannelSessionScope, sessionUuid: string, signal?: AbortSignal): Promise<ChannelConversation> {
  const reply = await getChannelAccountSession(sessionParams(scope, sessionUuid), undefined, { signal, showErrorToast: false, workspaceUuid: scope.workspaceUuid });
  const conversation = readChannelConversation(reply);
  if (!conversation) throw new Error('channel conversation is invalid');
  return conversation;
}

export function setConversationHidden(scope: ChannelSessionScope, sessionUuid: string, hidden: boolean): Promise<unknown> {
  return patchChannelAccountSessionVisibility(sessionParams(scope, sessionUuid), { delivery_config_hidden: hidden }, {
    showErrorToast: false,
    workspaceUuid: scope.workspaceUuid,
  });
}

export function downloadAttachment(scope: ChannelSessionScope, sessionUuid: string, messageId: string, assetUuid: string): Promise<Blob> {
  return downloadChannelMessageAttachment(
    { ...sessionParams(scope, sessionUuid), message_id: messageId, asset_uuid: assetUuid },
    undefined,
    { showErrorToast: false, workspaceUuid: scope.workspaceUuid },
  );
}
