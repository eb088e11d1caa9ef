import {
  downloadSessionAttachment as downloadOperation,
  envelopeHeaders,
  fetchSessionDetail,
  fillPathTemplate,
  getSessionsBySessionUuidAttachments,
  putSessionsBySessionUuidApprovalMode,
  uploadSessionAsset,
  withRealOperations,
} from '../../api';
import { sendHttpRequest } from '../../http';
import { readArray, readNumber, readRecord, readString } from '../events/read';
import type { ChatTranslate } from '../messages/chat-texts';
import { fetchAllAvailableAgents, type AvailableAgentSummary } from './available-agents';
import { approvalModeFromWire, approvalModeToWire, type ApprovalMode } from './approval-mode';
import { fileNameFromContentDisposition, parseMessageAttachment, type MessageAttachment } from './attachments';
import { buildChatSessionDetail, type ChatSessionDetail } from './session-detail';

export interface SessionAsset {
  assetUuid: string;
  contentType?: string;
  createdAt?: string;
  messageUuid?: string;
  name?: string;
  size?: number;
  status?: string;
  updatedAt?: string;
  type: 'image' | 'video' | 'file';
}

function fileTypeOf(assetType: unknown, contentType: string | undefined): SessionAsset['type'] {
  if (assetType === 'image' || contentType?.startsWith('image/')) return 'image';
  if (assetType === 'video' || contentType?.startsWith('video/')) return 'video';
  return 'file';
}

export function parseSessionAsset(value: unknown): SessionAsset | undefined {
  const row = readRecord(value);
  const assetUuid = readString(row?.asset_uuid);
  if (!row || assetUuid === undefined) return undefined;
  const contentType = readString(row.content_type);
  const asset: SessionAsset = { assetUuid, type: fileTypeOf(row.asset_type, contentType) };
  if (contentType !== undefined) asset.contentType = contentType;
  for (const [key, wire] of [['createdAt', 'created_at'], ['messageUuid', 'message_uuid'], ['name', 'name'], ['status', 'status'], ['updatedAt', 'updated_at']] as const) {
    const text = readString(row[wire]);
    if (text !== undefined) asset[key] = text;
  }
  const size = readNumber(row.size);
  if (size !== undefined) asset.size = size;
  return asset;
}

export interface SessionAttachmentPage {
  items: SessionAsset[];
  page: number;
  pageSize: number;
  total: number;
  pageCount: number;
}

export async function listSessionAttachments(input: { page: number; pageSize: number; sessionUuid: string; type?: string }): Promise<SessionAttachmentPage> {
  const reply = readRecord(
    await withRealOperations(['getSessionsBySessionUuidAttachments'], () =>
      getSessionsBySessionUuidAttachments(
        { session_uuid: input.sessionUuid },
        { page: input.page, page_size: input.pageSize, ...(input.type ? { type: input.type } : {}) },
      ),
    ),
  );
  const rows = readArray(reply?.data) ?? readArray(reply?.items) ?? [];
  const items = rows.map(parseSessionAsset).filter((asset): asset is SessionAsset => asset !== undefined);
  const info = readRecord(reply?.pageInfo);
  const page = readNumber(info?.pageIndex) ?? input.page;
  const pageSize = readNumber(info?.pageSize) ?? input.pageSize;
  const total = readNumber(info?.totalCount) ?? items.length;
  return { items, page, pageSize, total, pageCount: Math.max(1, Math.ceil(total / Math.max(1, pageSize))) };
}

export async function uploadSessionAttachment(input: { file: File; sessionUuid: string }): Promise<MessageAttachment> {
  const sessionUuid = input.sessionUuid.trim();
  if (!sessionUuid) throw new Error('需要先创建任务，才能上传附件');
  if (input.file.size === 0) throw new Error('无法上传空文件');
  const form = new FormData();
  form.append('file', input.file);
  form.append('type', input.file.type.startsWith('image/') ? 'image' : input.file.type.startsWith('video/') ? 'video' : 'file');
  // The upload may answer with or without the reply envelope; the operation reads both.
  const reply = await uploadSessionAsset({ session_uuid: sessionUuid }, form);
  const attachment = parseMessageAttachment(reply.attachment);
  if (!attachment) throw new Error('上传附件成功，但响应中缺少有效附件信息');
  return attachment;
}

export async function downloadSessionAttachment(input: {
  attachment: MessageAttachment;
  sessionUuid: string;
  showErrorToast?: boolean;
}): Promise<{ blob: Blob; contentType?: string; fileName?: string } | undefined> {
  if (input.attachment.kind !== 'internal_asset') return undefined;
  const url = fillPathTemplate(downloadOperation.path, { session_uuid: input.sessionUuid, asset_uuid: input.attachment.assetUuid });
  const response = await sendHttpRequest<Response>(url, {
    method: 'GET',
    responseType: 'raw',
    credentials: 'include',
    headers: envelopeHeaders({}),
    ...(input.showErrorToast !== undefined ? { showErrorToast: input.showErrorToast } : {}),
  });
  const contentType = response.headers.get('Content-Type') ?? undefined;
  const fileName = fileNameFromContentDisposition(response.headers.get('Content-Disposition'));
  return { blob: await response.blob(), ...(contentType ? { contentType } : {}), ...(fileName ? { fileName } : {}) };
}

export async function setSessionApprovalMode(input: { approvalMode: ApprovalMode; sessionUuid: string }): Promise<ApprovalMode> {
  const reply = readRecord(
    await withRealOperations(['putSessionsBySessionUuidApprovalMode'], () =>
      putSessionsBySessionUuidApprovalMode({ session_uuid: input.sessionUuid }, { approval_mode: approvalModeToWire(input.approvalMode) }),
    ),
  );
  return approvalModeFromWire(reply?.approval_mode);
}

const detailRequests = new Map<string, Promise<ChatSessionDetail>>();

/** One request per session (and toast choice) while it is in flight; nothing is kept afterwards. */
export function loadSessionDetail(
  sessionId: string,
  translate: ChatTranslate,
  options: { showErrorToast?: boolean; forceRefresh?: boolean } = {},
): Promise<ChatSessionDetail> {
  const key = `${sessionId}\u0000${options.showErrorToast !== false}`;
  const pending = detailRequests.get(key);
  if (pending && !options.forceRefresh) return pending;
  const request = withRealOperations(['fetchSessionDetail'], () =>
    fetchSessionDetail({ session_uuid: sessionId }, undefined, options.showErrorToast === false ? { showErrorToast: false } : {}),
  ).then((reply) => buildChatSessionDetail(readRecord(reply) ?? {}, translate));
  detailRequests.set(key, request);
  const forget = () => {
    if (detailRequests.get(key) === request) detailRequests.delete(key);
  };
  request.then(forget, forget);
  return request;
}

/** Gives agent participants their agent's avatar and availability; any failure leaves the detail as it was. */
export async function enrichParticipantsFromAgents(detail: ChatSessionDetail): Promise<ChatSessionDetail> {
  try {
    const byKey = new Map<string, AvailableAgentSummary>();
    for (const agent of await fetchAllAvailableAgents()) {
      for (const key of [agent.agentUuid, `agent:${agent.agentUuid}`]) if (!byKey.has(key)) byKey.set(key, agent);
    }
    const participants = detail.participants.map((participant) => {
      if (participant.type !== 'skill') return participant;
      const agent =
        (participant.agentUuid ? byKey.get(participant.agentUuid) : undefined) ??
        byKey.get(participant.id) ??
        byKey.get(participant.id.replace(/^agent:/, ''));
      if (!agent) return participant;
      const status = participant.statusSource === 'participant_info' ? participant.status : agent.availability;
      return { ...participant, avatar: agent.avatar, ...(status !== undefined ? { status, description: status } : {}) };
    });
    return {
      ...detail,
      participants,
      agents: participants.filter((participant) => participant.type === 'skill'),
      members: participants.filter((participant) => participant.type === 'member'),
    };
  } catch {
    return detail;
  }
}
