// One bound resource (skill or tool server) in one agent's runtime, as the runtime reports it.
// Replies are read leniently: unknown enumeration values read as "unknown", a row without a
// resource id is dropped, and nothing malformed reaches a view.
import '../../../../app/zodPolicy';
import { z } from 'zod';

export type ResourceType = 'skill' | 'mcp';
export type DesiredState = 'enabled' | 'disabled';
export type InstallStatus = 'enabled' | 'failed' | 'installed' | 'installing' | 'unknown';
export type ReconcileStatus = 'active' | 'remove_failed' | 'removed' | 'removing' | 'unknown';
export type ReportState = 'current' | 'disabled_by_agent_config' | 'stale' | 'upgrade_pending' | 'unknown';
export type RuntimeHealth = 'healthy' | 'unhealthy' | 'unknown';

export interface RuntimeTool {
  name: string;
  description: string;
}

export interface RuntimeComponent {
  componentId: string;
  errorCode: string | null;
  installStatus: InstallStatus;
  runtimeHealth: RuntimeHealth;
  safeMessage: string | null;
  toolCount: number | null;
  tools: RuntimeTool[];
  transport: string;
}

export interface ResourceInstallation {
  resourceType: ResourceType;
  resourceUuid: string;
  bindingStatus: DesiredState;
  desiredState: DesiredState;
  desiredRevision: string;
  installedRevision: string;
  servingRevision: string;
  installStatus: InstallStatus;
  reconcileStatus: ReconcileStatus;
  reportState: ReportState;
  runtimeHealth: RuntimeHealth;
  stage: string | null;
  attemptUuid: string | null;
  attemptCount: number;
  errorCode: string | null;
  safeMessage: string | null;
  diagnosticId: string | null;
  lastCheckedAt: string | null;
  lastReportedAt: string | null;
  updatedAt: string | null;
  components: RuntimeComponent[];
}

const INSTALL_STATUSES = ['enabled', 'failed', 'installed', 'installing'] as const;
const RECONCILE_STATUSES = ['active', 'remove_failed', 'removed', 'removing'] as const;
const REPORT_STATES = ['current', 'disabled_by_agent_config', 'stale', 'upgrade_pending'] as const;
const HEALTH_STATES = ['healthy', 'unhealthy'] as const;

const plainObject = z.record(z.string(), z.unknown());
const anyText = z.string().optional().catch(undefined);

function text(value: unknown): string {
  return anyText.parse(value)?.trim() ?? '';
}

function textOrNull(value: unknown): string | null {
  return text(value) || null;
}

function oneOf<T extends string>(values: readonly T[], value: unknown): T | 'unknown' {
  const found = values.find((candidate) => candidate === text(value));
  return found ?? 'unknown';
}

function desiredOf(value: unknown): DesiredState | null {
  const state = text(value);
  return state === 'enabled' || state === 'disabled' ? state : null;
}

function countOf(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? Math.max(0, Math.floor(value)) : null;
}

function readTools(value: unknown): RuntimeTool[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry) => {
    const record = plainObject.safeParse(entry);
    const name = record.success ? text(record.data.name) : '';
    return name ? [{ name, description: text(record.success ? record.data.description : undefined) }] : [];
  });
}

function readComponents(value: unknown): RuntimeComponent[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry) => {
    const parsed = plainObject.safeParse(entry);
    if (!parsed.success) return [];
    const raw = parsed.data;
    const componentId = text(raw.component_id);
    if (!componentId) return [];
    return [
      {
        componentId,
        errorCode: textOrNull(raw.error_code),
        installStatus: oneOf(INSTALL_STATUSES, raw.install_status),
        runtimeHealth: oneOf(HEALTH_STATES, raw.runtime_health),
        safeMessage: textOrNull(raw.safe_message),
        toolCount: countOf(raw.tool_count),
        tools: readTools(raw.tools),
        transport: text(raw.transport) || 'unknown',
      },
    ];
  });
}

/** One installation record, or null when it names no resource. */
export function readResourceInstallation(value: unknown, resourceType: ResourceType): ResourceInstallation | null {
  const parsed = plainObject.safeParse(value);
  if (!parsed.success) return null;
  const raw = parsed.data;
  const resourceUuid = text(resourceType === 'skill' ? raw.skill_uuid : raw.mcp_uuid) || text(raw.resource_uuid);
  if (!resourceUuid) return null;
  const binding = desiredOf(raw.binding_status);
  const desired = desiredOf(raw.desired_state) ?? (binding === 'disabled' ? 'disabled' : 'enabled');
  return {
    resourceType,
    resourceUuid,
    bindingStatus: binding ?? desired,
    desiredState: desired,
    desiredRevision: text(raw.desired_revision),
    installedRevision: text(raw.installed_revision),
    servingRevision: text(raw.serving_revision),
    installStatus: oneOf(INSTALL_STATUSES, raw.install_status),
    reconcileStatus: oneOf(RECONCILE_STATUSES, raw.reconcile_status),
    reportState: oneOf(REPORT_STATES, raw.report_state),
    runtimeHealth: oneOf(HEALTH_STATES, raw.runtime_health),
    stage: textOrNull(raw.stage),
    attemptUuid: textOrNull(raw.attempt_uuid),
    attemptCount: countOf(raw.attempt_count) ?? 0,
    errorCode: textOrNull(raw.error_code),
    safeMessage: textOrNull(raw.safe_message),
    diagnosticId: textOrNull(raw.diagnostic_id),
    lastCheckedAt: textOrNull(raw.last_checked_at),
    lastReportedAt: textOrNull(raw.last_reported_at),
    updatedAt: textOrNull(raw.updated_at),
    components: resourceType === 'mcp' ? readComponents(raw.components) : [],
  };
}

/** A list reply: `skills` (or `mcps`), else `items`, else the reply itself when it is a list. */
export function readInstallationList(reply: unknown, resourceType: ResourceType): ResourceInstallation[] {
  const record = plainObject.safeParse(reply);
  const own = record.success ? record.data[resourceType === 'skill' ? 'skills' : 'mcps'] : undefined;
  const items = record.success ? record.data.items : undefined;
  const list = Array.isArray(own) ? own : Array.isArray(items) ? items : Array.isArray(reply) ? reply : [];
  return list.flatMap((entry) => {
    const installation = readResourceInstallation(entry, resourceType);
    return installation ? [installation] : [];
  });
}

/**
 * The installation a change reply carries in `installation`; with `bare` the reply may also be
 * the installation itself (a retry answers either way, a switch change only in the field).
 */
export function readReplyInstallation(reply: unknown, resourceType: ResourceType, bare = false): ResourceInstallation | null {
  const record = plainObject.safeParse(reply);
  if (!record.success) return null;
  const nested = readResourceInstallation(record.data.installation, resourceType);
  return nested ?? (bare ? readResourceInstallation(record.data, resourceType) : null);
}

/** What shows the moment a switch changes, until the service answers. */
export function placeholderInstallation(resourceType: ResourceType, resourceUuid: string, enabled: boolean): ResourceInstallation {
  const state: DesiredState = enabled ? 'enabled' : 'disabled';
  return {
    resourceType,
    resourceUuid,
    bindingStatus: state,
    desiredState: state,
    desiredRevision: '',
    installedRevision: '',
    servingRevision: '',
    installStatus: 'enabled',
    reconcileStatus: enabled ? 'active' : 'removing',
    reportState: 'stale',
    runtimeHealth: 'unknown',
    stage: null,
    attemptUuid: null,
    attemptCount: 0,
    errorCode: null,
    safeMessage: null,
    diagnosticId: null,
    lastCheckedAt: null,
    lastReportedAt: null,
    updatedAt: null,
    components: [],
  };
}
