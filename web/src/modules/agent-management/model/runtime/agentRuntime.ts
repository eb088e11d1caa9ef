import { isRecord, readRecord, readTrimmed } from '../../../../chat';
import { joinedOs, type AgentRuntimeSnapshot, type RuntimeEnvironmentKind } from '../agentRuntimeSnapshot';

export const INVALID_RUNTIME_REPLY = 'Invalid Agent runtime response';

export type RuntimePresence = 'online' | 'offline' | 'pending';

function kindOf(value: unknown): RuntimeEnvironmentKind {
  return value === 'host' || value === 'container' ? value : 'unknown';
}

/**
 * The runtime reply merged over the record's snapshot. A reply without a boolean
 * `has_connected` or without the key `runtime` is refused.
 */
export function mergeRuntimeReply(reply: unknown, snapshot: AgentRuntimeSnapshot): AgentRuntimeSnapshot {
  if (!isRecord(reply) || typeof reply.has_connected !== 'boolean' || !('runtime' in reply)) throw new Error(INVALID_RUNTIME_REPLY);
  const runtime = readRecord(reply.runtime);
  const environment = readRecord(runtime?.environment);
  const text = (value: unknown) => readTrimmed(value) ?? null;
  return {
    environment: environment
      ? {
          kind: kindOf(environment.kind),
          hostname: text(environment.hostname),
          ip: text(environment.ip),
          os: joinedOs(environment),
          containerName: text(environment.container_name),
          containerId: text(environment.container_id),
        }
      : snapshot.environment,
    hasConnected: reply.has_connected || snapshot.hasConnected,
    currentVersion: runtime ? text(runtime.current_version) : snapshot.currentVersion,
    latestVersion: text(reply.latest_version),
    lastReportedAt: text(runtime?.received_at),
  };
}

export function runtimePresence(status: string, snapshot: AgentRuntimeSnapshot): RuntimePresence {
  if (status === 'idle' || status === 'busy') return 'online';
  return snapshot.hasConnected ? 'offline' : 'pending';
}

/** An operating system as people name it: "darwin" (any case) is macOS. */
export function displayOs(os: string | null): string | null {
  if (os === null) return null;
  return os.replace(/\bdarwin\b/gi, 'macOS');
}
