import {
  cancelQueuedWebhookRuns,
  createWebhook,
  getAgentChannelSessions,
  deleteWebhook,
  getWebhook,
  getWebhookConversation,
  listWebhooks,
  rotateWebhookSecret,
  updateWebhook,
  type CallOptions,
} from '../../../api';
import { readPage, type Page } from '../api';
import { readDeliveryTargetSession, type DeliveryTargetSession } from '../model/delivery';
import { buildWebhookBody, normalizeWebhook, type WebhookBody, type WebhookSubmitValues, type WebhookView } from '../model/webhook';

export type WebhookKindFilter = 'all' | 'defaultAgent' | 'user';

export interface WebhookQuery {
  agentUuid: string;
  page: number;
  pageSize: number;
  search?: string;
  kind?: WebhookKindFilter;
}

const KIND_WIRE: Readonly<Record<WebhookKindFilter, string | undefined>> = { all: undefined, defaultAgent: 'default_agent', user: 'user' };

function requireWebhook(reply: unknown): WebhookView {
  const view = normalizeWebhook(reply);
  if (!view) throw new Error('Webhook reply has no uuid');
  return view;
}

/** One page of the agent's intakes; with every kind shown, workspace intakes come first. */
export async function listAgentWebhooks(query: WebhookQuery, options: CallOptions = {}): Promise<Page<WebhookView>> {
  const search = query.search?.trim();
  const kind = KIND_WIRE[query.kind ?? 'all'];
  const params = {
    page: query.page,
    page_size: query.pageSize,
    ...(kind ? { kind } : {}),
    ...(search ? { search } : {}),
    target_agent_uuid: query.agentUuid,
  };
  const page = readPage(await listWebhooks(params, options), query, normalizeWebhook);
  if ((query.kind ?? 'all') !== 'all') return page;
  const workspace = page.items.filter((item) => item.kind === 'defaultAgent');
  return { ...page, items: [...workspace, ...page.items.filter((item) => item.kind !== 'defaultAgent')] };
}

export const fetchWebhook = (webhookUuid: string): Promise<WebhookView> =>
  getWebhook({ webhook_uuid: webhookUuid }).then(requireWebhook);

export const fetchWebhookConversation = (webhookUuid: string, options: CallOptions = {}): Promise<WebhookView> =>
  getWebhookConversation({ webhook_uuid: webhookUuid }, undefined, options).then(requireWebhook);

export const resetWebhookUrl = (webhookUuid: string): Promise<WebhookView> =>
  rotateWebhookSecret({ webhook_uuid: webhookUuid }, {}, { showErrorToast: false }).then(requireWebhook);

export const removeWebhook = (webhookUuid: string): Promise<void> =>
  deleteWebhook({ webhook_uuid: webhookUuid }, undefined, { showErrorToast: false }).then(() => undefined);

export const cancelQueuedWebhookBatches = (webhookUuid: string): Promise<void> =>
  cancelQueuedWebhookRuns({ webhook_uuid: webhookUuid }, {}, { showErrorToast: false }).then(() => undefined);

/** Creates an intake (the values carry the agent) or saves an edit; the reply may carry the URL. */
export function saveWebhook(values: WebhookSubmitValues, webhookUuid: string | null): Promise<WebhookView> {
  const body = buildWebhookBody(values);
  const options = { showErrorToast: false };
  const reply = webhookUuid ? updateWebhook({ webhook_uuid: webhookUuid }, body, options) : createWebhook(body, options);
  return reply.then(requireWebhook);
}

/** The agent's active channel sessions an intake can deliver to (first 100). */
export async function listIntakeDeliverySessions(agentUuid: string): Promise<DeliveryTargetSession[]> {
  const reply = await getAgentChannelSessions({ agent_uuid: agentUuid }, { page: 1, page_size: 100, status: 'active' });
  return readPage(reply, { page: 1, pageSize: 100 }, (row) => {
    const id = typeof (row as { uuid?: unknown } | null)?.uuid === 'string' ? (row as { uuid: string }).uuid.trim() : '';
    return id ? readDeliveryTargetSession(row, id, 'webhook') : undefined;
  }).items;
}

/** Pauses or enables an intake with its settings as they are; its name, model and instructions stay unsent. */
export function setWebhookStatus(view: WebhookView, status: 'active' | 'paused'): Promise<WebhookView> {
  const body: Partial<WebhookBody> = buildWebhookBody({
    messageTemplate: view.messageTemplate,
    aggregationWindowSeconds: view.aggregationWindowSeconds,
    approvalMode: view.approvalMode,
    modelConfig: view.modelConfig,
    deliveryEnabled: view.deliveryEnabled,
    deliverEventBeforeResult: view.deliverEventBeforeResult,
    deliveryTargetIds: view.deliveryTargets.map((target) => target.targetSessionUuid),
    description: view.description,
    status,
  });
  delete body.model_config;
  return updateWebhook({ webhook_uuid: view.webhookUuid }, body, { showErrorToast: false }).then(requireWebhook);
}

const BULLETS = '••••••••';

function maskToken(token: string): string {
  return token.length <= 4 ? BULLETS : `${BULLETS}${token.slice(-4)}`;
}

/**
 * An intake URL with its token hidden: every query value, or without one the last path segment,
 * shown as bullets and its last four characters. Text that is no URL is hidden whole.
 */
export function maskWebhookUrl(url: string): string {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return url === '' ? '' : maskToken(url);
  }
  const entries = [...parsed.searchParams.entries()];
  if (entries.some(([, value]) => value !== '')) {
    const query = entries.map(([key, value]) => `${encodeURIComponent(key)}=${value === '' ? '' : maskToken(value)}`).join('&');
    return `${parsed.origin}${parsed.pathname}?${query}`;
  }
  const segments = parsed.pathname.split('/');
  const last = segments.pop() ?? '';
  if (last === '') return `${parsed.origin}${parsed.pathname}`;
  return `${parsed.origin}${[...segments, maskToken(decodeURIComponent(last))].join('/')}`;
}
