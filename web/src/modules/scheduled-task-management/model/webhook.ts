import { readNumber, readRecord, readTrimmed, type JsonRecord, type ModelConfig } from '../../../chat';
import { buildDeliveryConfig, MAX_DELIVERY_TARGETS, readDeliveryConfig, type DeliveryConfig, type DeliveryTarget } from './delivery';
import type { Translate } from './scheduleSummary';

export type WebhookKind = 'defaultAgent' | 'user' | 'unknown';
export type WebhookPayloadType = 'alertEvent' | 'incident' | 'genericJson' | 'unknown';
export type WebhookStatus = 'active' | 'paused' | 'deleted' | 'unknown';

export const MAX_ADDITIONAL_INSTRUCTIONS = 4_096;
export const AGGREGATION_WINDOW_CHOICES = [0, 60, 120, 300, 600, 900] as const;

export interface WebhookActivity {
  collecting: { runUuid: string; inputCount: number; deadline: string | null }[];
  queuedCount: number;
  runningCount: number;
  serverTime: string | null;
}

export interface WebhookView {
  webhookUuid: string;
  name: string;
  kind: WebhookKind;
  payloadType: WebhookPayloadType;
  status: WebhookStatus;
  url: string;
  authType: string;
  targetAgentUuid: string;
  sessionUuid: string;
  messageTemplate: string;
  additionalInstructions?: string;
  aggregationWindowSeconds: number;
  approvalMode: 'default' | 'full_access';
  modelConfig: ModelConfig;
  deliveryEnabled: boolean;
  deliverEventBeforeResult: boolean;
  deliveryTargets: DeliveryTarget[];
  deliveryTargetSessionName: string;
  deliveryTargetSessionPlatform: string;
  deliveryTargetSessionUuid: string;
  description: string;
  receivedMessageCount: number;
  lastRunStatus: string;
  lastTriggeredAt: string;
  createdAt: string;
  updatedAt: string;
  pellanSyncStatus: string;
  pellanSyncedAt: string;
  pellanLastSyncError: string;
  activity: WebhookActivity | null;
}

const KINDS: Readonly<Record<string, WebhookKind>> = { default_agent: 'defaultAgent', user: 'user' };
const PAYLOADS: Readonly<Record<string, WebhookPayloadType>> = {
  alert_event: 'alertEvent',
  incident: 'incident',
  generic_json: 'genericJson',
};
const STATUSES: ReadonlySet<string> = new Set(['active', 'paused', 'deleted']);

const text = (value: unknown): string => readTrimmed(value) ?? '';
const count = (value: unknown): number => readNumber(value) ?? 0;
const lookup = <T>(table: Readonly<Record<string, T>>, key: unknown): T | undefined =>
  typeof key === 'string' && Object.hasOwn(table, key) ? table[key] : undefined;

function readActivity(value: unknown): WebhookActivity | null {
  const record = readRecord(value);
  if (!record) return null;
  const collecting = (Array.isArray(record.collecting) ? record.collecting : [])
    .map(readRecord)
    .filter((entry): entry is JsonRecord => entry !== undefined)
    .map((entry) => ({ runUuid: text(entry.run_uuid), inputCount: count(entry.input_count), deadline: readTrimmed(entry.deadline) ?? null }))
    .filter((entry) => entry.runUuid !== '');
  return {
    collecting,
    queuedCount: count(record.queued_count),
    runningCount: count(record.running_count),
    serverTime: readTrimmed(record.server_time) ?? null,
  };
}

export function normalizeWebhook(value: unknown): WebhookView | undefined {
  const record = readRecord(value);
  const webhookUuid = readTrimmed(record?.uuid);
  if (!record || webhookUuid === undefined) return undefined;
  const kind = lookup(KINDS, record.kind) ?? 'unknown';
  const payloadType =
    lookup(PAYLOADS, record.payload_type) ??
    (record.payload_type === undefined || record.payload_type === null
      ? kind === 'defaultAgent'
        ? 'alertEvent'
        : kind === 'user'
          ? 'genericJson'
          : 'unknown'
      : 'unknown');
  const metadata = readRecord(record.metadata) ?? {};
  const delivery = readDeliveryConfig(record.delivery, 'webhook');
  const deliveryRecord = readRecord(record.delivery);
  const modelRecord = readRecord(record.model_config) ?? {};
  const first = delivery.targets[0];
  const view: WebhookView = {
    webhookUuid,
    name: text(record.name),
    kind,
    payloadType,
    status: typeof record.status === 'string' && STATUSES.has(record.status) ? (record.status as WebhookStatus) : 'unknown',
    url: text(record.url),
    authType: readTrimmed(record.auth_type) ?? 'url_token',
    targetAgentUuid: text(record.target_agent_uuid),
    sessionUuid: text(record.session_uuid),
    messageTemplate: text(record.message_template),
    aggregationWindowSeconds: count(record.aggregation_window_seconds),
    approvalMode: metadata.approval_mode === 'off' ? 'full_access' : 'default',
    modelConfig: { ...(modelRecord as ModelConfig), model: readTrimmed(modelRecord.model) ?? 'auto' },
    deliveryEnabled: delivery.enabled,
    deliverEventBeforeResult:
      kind === 'defaultAgent' && delivery.enabled && deliveryRecord?.deliver_event_before_result === true,
    deliveryTargets: delivery.targets,
    deliveryTargetSessionName: first?.targetSession?.name ?? '',
    deliveryTargetSessionPlatform: first?.targetSession?.platform ?? '',
    deliveryTargetSessionUuid: first?.targetSessionUuid ?? '',
    description: text(metadata.description),
    receivedMessageCount: count(record.received_message_count),
    lastRunStatus: text(record.last_run_status),
    lastTriggeredAt: text(record.last_triggered_at),
    createdAt: text(record.created_at),
    updatedAt: text(record.updated_at),
    pellanSyncStatus: text(record.pellan_sync_status),
    pellanSyncedAt: text(record.pellan_synced_at),
    pellanLastSyncError: text(record.pellan_last_sync_error),
    activity: readActivity(record.activity),
  };
  if (kind === 'defaultAgent' && payloadType === 'alertEvent' && typeof record.additional_instructions === 'string') {
    view.additionalInstructions = record.additional_instructions.trim();
  }
  return view;
}

export interface WebhookForm {
  name: string;
  messageTemplate: string;
  additionalInstructions: string;
  initialAdditionalInstructions: string;
  aggregationWindowSeconds: number;
  approvalMode: 'default' | 'full_access';
  modelConfig: ModelConfig;
  deliveryEnabled: boolean;
  deliverEventBeforeResult: boolean;
  deliveryTargets: DeliveryTarget[];
  description: string;
  status: 'active' | 'paused';
}

export function createWebhookForm(): WebhookForm {
  return {
    name: '',
    messageTemplate: '',
    additionalInstructions: '',
    initialAdditionalInstructions: '',
    aggregationWindowSeconds: 0,
    approvalMode: 'default',
    modelConfig: { model: 'auto' },
    deliveryEnabled: false,
    deliverEventBeforeResult: false,
    deliveryTargets: [],
    description: '',
    status: 'active',
  };
}

export function webhookFormFromView(view: WebhookView): WebhookForm {
  const instructions = view.additionalInstructions ?? '';
  return {
    name: view.name,
    messageTemplate: view.messageTemplate,
    additionalInstructions: instructions,
    initialAdditionalInstructions: instructions,
    aggregationWindowSeconds: view.aggregationWindowSeconds,
    approvalMode: view.approvalMode,
    modelConfig: { ...view.modelConfig },
    deliveryEnabled: view.deliveryEnabled,
    deliverEventBeforeResult: view.deliverEventBeforeResult,
    deliveryTargets: view.deliveryTargets.map((target) => ({ ...target })),
    description: view.description,
    status: view.status === 'paused' ? 'paused' : 'active',
  };
}

export interface WebhookSubmitValues {
  name?: string;
  messageTemplate: string;
  additionalInstructions?: string;
  aggregationWindowSeconds: number;
  approvalMode: 'default' | 'full_access';
  modelConfig: ModelConfig;
  deliveryEnabled: boolean;
  deliverEventBeforeResult?: boolean;
  deliveryTargetIds: string[];
  description: string;
  status: 'active' | 'paused';
  targetAgentUuid?: string;
}

/** What a submit sends: a workspace intake keeps its built-in name, untouched instructions stay unsent. */
export function webhookSubmitValues(
  form: WebhookForm,
  kind: WebhookKind,
  create?: { targetAgentUuid: string },
): WebhookSubmitValues {
  const targets = form.deliveryTargets.slice(0, MAX_DELIVERY_TARGETS).map((target) => target.targetSessionUuid);
  const hasTargets = targets.some((id) => id.trim() !== '');
  const instructions = form.additionalInstructions.trim();
  const values: WebhookSubmitValues = {
    messageTemplate: form.messageTemplate.trim(),
    aggregationWindowSeconds: form.aggregationWindowSeconds,
    approvalMode: form.approvalMode,
    modelConfig: form.modelConfig ?? { model: 'auto' },
    deliveryEnabled: hasTargets,
    deliveryTargetIds: targets,
    description: form.description.trim(),
    status: form.status,
  };
  if (create || kind !== 'defaultAgent') values.name = form.name.trim();
  if (kind === 'defaultAgent' && instructions !== form.initialAdditionalInstructions.trim()) {
    values.additionalInstructions = instructions;
  }
  if (kind === 'defaultAgent' && hasTargets) values.deliverEventBeforeResult = form.deliverEventBeforeResult;
  if (create) values.targetAgentUuid = create.targetAgentUuid;
  return values;
}

export interface WebhookBody {
  additional_instructions?: string;
  model_config?: ModelConfig;
  aggregation_window_seconds: number;
  delivery: DeliveryConfig;
  description: string;
  metadata: { approval_mode: 'on' | 'off' };
  message_template: string;
  name?: string;
  status: 'active' | 'paused';
  target_agent_uuid?: string;
}

export function buildWebhookBody(values: WebhookSubmitValues, firstTargetId = ''): WebhookBody {
  const ids = values.deliveryEnabled ? [...values.deliveryTargetIds, firstTargetId] : [];
  return {
    ...(values.additionalInstructions !== undefined ? { additional_instructions: values.additionalInstructions } : {}),
    ...(values.modelConfig ? { model_config: values.modelConfig } : {}),
    aggregation_window_seconds: values.aggregationWindowSeconds,
    delivery: buildDeliveryConfig(ids, { deliverEventBeforeResult: values.deliverEventBeforeResult ?? false }),
    description: values.description,
    metadata: { approval_mode: values.approvalMode === 'full_access' ? 'off' : 'on' },
    message_template: values.messageTemplate,
    ...(values.name !== undefined ? { name: values.name } : {}),
    status: values.status,
    ...(values.targetAgentUuid !== undefined ? { target_agent_uuid: values.targetAgentUuid } : {}),
  };
}

export interface WebhookFormValidity {
  name: boolean;
  delivery: boolean;
  messageTemplate: boolean;
  additionalInstructions: boolean;
  valid: boolean;
}

export function validateWebhookForm(form: WebhookForm, kind: WebhookKind): WebhookFormValidity {
  const name = kind === 'defaultAgent' || form.name.trim() !== '';
  const delivery = form.deliveryTargets.length <= MAX_DELIVERY_TARGETS;
  const messageTemplate = !(kind === 'user' && form.messageTemplate.trim() === '');
  const additionalInstructions = [...form.additionalInstructions.trim()].length <= MAX_ADDITIONAL_INSTRUCTIONS;
  return { name, delivery, messageTemplate, additionalInstructions, valid: name && delivery && messageTemplate && additionalInstructions };
}

export function webhookDisplayName(view: Pick<WebhookView, 'kind' | 'payloadType' | 'name'>, t: Translate): string {
  if (view.kind === 'defaultAgent') {
    if (view.payloadType === 'incident') return t('builtInNames.incident');
    if (view.payloadType === 'alertEvent') return t('builtInNames.event');
  }
  return view.name;
}

export function formatAggregationWindow(seconds: number, t: Translate): string {
  if (!(seconds > 0)) return t('table.aggregationImmediate');
  if (seconds % 60 === 0) return t('table.aggregationWindowMinutes', { minutes: seconds / 60 });
  return t('table.aggregationWindow', { seconds });
}
