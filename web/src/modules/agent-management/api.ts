// The agent record requests. Replies are checked here, where they enter; pages receive the
// model's records only.
import '../../app/zodPolicy';
import { z } from 'zod';

import {
  deleteAgent,
  fetchAgentCreateCheck,
  fetchAgentDetail,
  fetchAvailableAgentList,
  getAgentsByAgentUuidInstallConfig,
  getAgentsStatuses,
  getWorkspaceRelevantInfoList,
  postAgentsByAgentUuidSubscriptionRenew,
  updateAgent,
  uploadAgentIcon,
} from '../../api';
import { appConfig, BUILTIN_RELEASE_HOST } from '../../config';
import { ACCESS_OPTIONS_PAGE_SIZE, accessSubjectOptionsOf, type AccessSubjectOption } from './model/accessSubjects';
import { agentDetailOf, buildAgentWriteBody, type AgentDetail, type AgentDraft, type AgentNotes } from './model/agentDraft';
import { agentCreateCheckOf, agentListPageOf, type AgentCreateCheck, type AgentListPage, type AgentStatusFilter } from './model/agentList';
import { AGENT_PROFILE_TOO_LONG } from './model/agentProfile';
import { installEndpointOf } from './model/install/installCommands';
import { installCommandsOf, type InstallCommands } from './model/install/installCommandsOf';
import { agentStatusEntryOf, statusRequestUuids, type AgentStatusEntry } from './model/agentStatuses';

export { fetchAllAvailableAgents, type AvailableAgentSummary } from '../../chat';

const objectSchema = z.record(z.string(), z.unknown());
const listReplySchema = z.looseObject({
  data: z.array(z.unknown()).catch([]),
  pageInfo: z.looseObject({ pageIndex: z.number().optional().catch(undefined), totalCount: z.number().catch(0) }).catch({ totalCount: 0 }),
});
const statusesReplySchema = z.looseObject({ data: z.array(z.unknown()).catch([]) }).catch({ data: [] });
const iconReplySchema = z.looseObject({ icon_key: z.string().catch(''), icon_url: z.string() });

export interface ListAgentsInput {
  keyword?: string;
  page?: number;
  pageSize?: number;
  status?: AgentStatusFilter;
  signal?: AbortSignal;
}

export async function listAgents({ keyword = '', page = 1, pageSize = 10, status = 'all', signal }: ListAgentsInput = {}): Promise<AgentListPage> {
  const search = keyword.trim();
  const query = { page, page_size: pageSize, ...(search ? { search } : {}), ...(status !== 'all' ? { status } : {}) };
  const reply = listReplySchema.parse(await fetchAvailableAgentList(query, signal ? { signal } : {}));
  return agentListPageOf(reply.data, { pageIndex: reply.pageInfo.pageIndex ?? page, totalCount: reply.pageInfo.totalCount }, pageSize, status);
}

export async function loadAgentStatuses(agentUuids: readonly string[], options: { signal?: AbortSignal } = {}): Promise<AgentStatusEntry[]> {
  const uuids = statusRequestUuids(agentUuids);
  if (uuids.length === 0) return [];
  const reply = statusesReplySchema.parse(await getAgentsStatuses({ agent_uuids: uuids.join(',') }, { showErrorToast: false, ...options }));
  return reply.data.map(agentStatusEntryOf).filter((entry): entry is AgentStatusEntry => entry !== undefined);
}

export async function loadAgentCreateCheck(): Promise<AgentCreateCheck> {
  return agentCreateCheckOf(await fetchAgentCreateCheck(undefined, { showErrorToast: false }));
}

export async function loadAgentDetail(agentUuid: string, options: { signal?: AbortSignal } = {}): Promise<AgentDetail> {
  const record = objectSchema.parse(await fetchAgentDetail({ agent_uuid: agentUuid }, undefined, { showErrorToast: false, ...options }));
  return agentDetailOf(record);
}

/** Refuses an over-long profile before sending; the caller shows `agentProfileErrorMessage`. */
export async function saveAgentProfile(agentUuid: string, { draft, name, notes }: { draft: AgentDraft; name: string; notes: AgentNotes }): Promise<void> {
  const body = buildAgentWriteBody({ draft, name, notes });
  await updateAgent({ agent_uuid: agentUuid }, body, { suppressErrorToastCodes: [AGENT_PROFILE_TOO_LONG] });
}

export async function deleteAgentRecord(agentUuid: string): Promise<void> {
  await deleteAgent({ agent_uuid: agentUuid }, undefined, { showErrorToast: false });
}

export async function uploadAgentAvatar(file: File): Promise<{ iconKey: string; iconUrl: string }> {
  const form = new FormData();
  form.append('file', file, file.name);
  const reply = iconReplySchema.parse(await uploadAgentIcon(form, { showErrorToast: false }));
  return { iconKey: reply.icon_key, iconUrl: reply.icon_url };
}

export async function loadAccessSubjectOptions({
  page = 1,
  pageSize = ACCESS_OPTIONS_PAGE_SIZE,
  searchText = '',
}: { page?: number; pageSize?: number; searchText?: string } = {}): Promise<AccessSubjectOption[]> {
  const search = searchText.trim();
  const reply = await getWorkspaceRelevantInfoList({ page, pageIndex: page, page_size: pageSize, pageSize, ...(search ? { search } : {}) }, { showErrorToast: false });
  return accessSubjectOptionsOf(objectSchema.catch({}).parse(reply), search);
}

export async function renewAgentSubscription(agentUuid: string): Promise<void> {
  await postAgentsByAgentUuidSubscriptionRenew({ agent_uuid: agentUuid }, undefined, { showErrorToast: false });
}

/** Only a test build, whose release host is on loopback, may pipe an http installer into a shell. */
function isLoopbackTestBuild(): boolean {
  try {
    return ['127.0.0.1', 'localhost'].includes(new URL(BUILTIN_RELEASE_HOST).hostname);
  } catch {
    return false;
  }
}

export async function loadInstallCommands(agentUuid: string): Promise<InstallCommands> {
  const reply = objectSchema.catch({}).parse(await getAgentsByAgentUuidInstallConfig({ agent_uuid: agentUuid }, undefined, { showErrorToast: false }));
  const endpoint = installEndpointOf(appConfig.apiBaseUrl, window.location.origin);
  return installCommandsOf(reply, agentUuid, endpoint, isLoopbackTestBuild());
}
