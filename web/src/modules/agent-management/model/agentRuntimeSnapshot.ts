import { readRecord, readTrimmed } from '../../../chat';

export type RuntimeEnvironmentKind = 'host' | 'container' | 'unknown';

/** Where a self-hosted runtime runs and what it last reported. */
export interface AgentRuntimeSnapshot {
  environment: {
    kind: RuntimeEnvironmentKind;
    hostname: string | null;
    ip: string | null;
    os: string | null;
    containerName: string | null;
    containerId: string | null;
  };
  hasConnected: boolean;
  currentVersion: string | null;
  latestVersion: string | null;
  lastReportedAt: string | null;
}

/** "Debian 12 bookworm" from the host's os, distro and release, blanks left out. */
export function joinedOs(host: Record<string, unknown> | undefined): string | null {
  const parts = ['os', 'distro', 'release'].map((key) => readTrimmed(host?.[key])).filter((part): part is string => part !== undefined);
  return parts.length > 0 ? parts.join(' ') : null;
}

export function runtimeSnapshotFromRecord(record: Record<string, unknown>): AgentRuntimeSnapshot {
  const metadata = readRecord(record.metadata);
  const host = readRecord(readRecord(metadata?.self_host)?.host);
  const hostname = readTrimmed(host?.hostname) ?? null;
  const os = joinedOs(host);
  const status = readTrimmed(record.status);
  return {
    environment: { kind: 'unknown', hostname, ip: null, os, containerName: null, containerId: null },
    hasConnected: readTrimmed(record.first_connected_at) !== undefined || hostname !== null || os !== null || status === 'idle' || status === 'busy',
    currentVersion: readTrimmed(readRecord(metadata?.agent_update_status)?.current_version) ?? null,
    latestVersion: null,
    lastReportedAt: null,
  };
}
