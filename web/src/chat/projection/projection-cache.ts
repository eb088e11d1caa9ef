import { AgentOutputProjection } from './agent-output-projection';
import type { FrameScheduler } from './publication';

export const OUTPUT_PROJECTION_CACHE_LIMIT = 20;

const projections = new Map<string, AgentOutputProjection>();
let scheduler: FrameScheduler | undefined;

/** Lets tests and benchmarks drive publication themselves. */
export function setOutputProjectionScheduler(next: FrameScheduler | undefined): void {
  scheduler = next;
}

/**
 * The projection of (workspace, session). Past 20 cached projections the oldest ones without a
 * listener are dropped; those with listeners stay, so the cache may exceed the limit.
 */
export function getAgentOutputProjection(workspaceUuid: string, sessionUuid: string): AgentOutputProjection {
  const key = `${workspaceUuid}\u0000${sessionUuid}`;
  const projection = projections.get(key) ?? new AgentOutputProjection(workspaceUuid, sessionUuid, scheduler);
  projections.delete(key);
  projections.set(key, projection);
  if (projections.size > OUTPUT_PROJECTION_CACHE_LIMIT) {
    for (const [candidateKey, candidate] of projections) {
      if (projections.size <= OUTPUT_PROJECTION_CACHE_LIMIT) break;
      if (candidateKey !== key && !candidate.hasSubscribers()) projections.delete(candidateKey);
    }
  }
  return projection;
}

export function cachedOutputProjectionCount(): number {
  return projections.size;
}

export function clearOutputProjectionCache(): void {
  projections.clear();
}
