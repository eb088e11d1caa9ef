import { describe, expect, it } from 'vitest';

import { runtimeSnapshotFromRecord } from '../agentRuntimeSnapshot';
import { displayOs, mergeRuntimeReply, runtimePresence } from './agentRuntime';

const recorded = runtimeSnapshotFromRecord({
  status: 'offline',
  metadata: { self_host: { host: { hostname: 'build-01', os: 'Linux' } }, agent_update_status: { current_version: '1.8.2' } },
});

describe('mergeRuntimeReply', () => {
  it('keeps the record\'s environment and version when runtime is null, but takes the latest version', () => {
    const merged = mergeRuntimeReply({ has_connected: false, runtime: null, latest_version: ' 1.9.0 ' }, recorded);
    expect(merged).toMatchObject({ environment: recorded.environment, currentVersion: '1.8.2', latestVersion: '1.9.0', hasConnected: true, lastReportedAt: null });
  });

  it('takes the reported environment of a container', () => {
    const merged = mergeRuntimeReply(
      { has_connected: true, runtime: { environment: { kind: 'container', container_name: 'kph', container_id: 'c1', ip: '10.0.0.2', os: 'Linux', distro: 'Alpine', release: '3.20' }, current_version: 'dev', received_at: 't' }, latest_version: null },
      recorded,
    );
    expect(merged.environment).toEqual({ kind: 'container', hostname: null, ip: '10.0.0.2', os: 'Linux Alpine 3.20', containerName: 'kph', containerId: 'c1' });
    expect(merged).toMatchObject({ currentVersion: 'dev', lastReportedAt: 't', latestVersion: null });
  });

  it.each([
    [{ runtime: null }],
    [{ has_connected: 'yes', runtime: null }],
    [{ has_connected: true }],
    ['nope'],
  ])('refuses %j', (reply) => {
    expect(() => mergeRuntimeReply(reply, recorded)).toThrow('Invalid Agent runtime response');
  });
});

describe('presence and os', () => {
  it.each([
    ['idle', true, 'online'],
    ['busy', false, 'online'],
    ['offline', true, 'offline'],
    ['creating', false, 'pending'],
  ])('%s (connected %s) is %s', (status, connected, presence) => {
    expect(runtimePresence(status, { ...recorded, hasConnected: connected })).toBe(presence);
  });

  it('names darwin macOS in any case', () => {
    expect(displayOs('Darwin 24.1')).toBe('macOS 24.1');
    expect(displayOs(null)).toBeNull();
  });
});
