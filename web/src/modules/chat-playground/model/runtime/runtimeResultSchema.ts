import { z } from 'zod';

import type { AgentRuntimeResult } from '../../../../chat';

const item = z.object({ title: z.string(), id: z.string().optional(), description: z.string().optional() });
const record = z.custom<Record<string, unknown>>((value) => typeof value === 'object' && value !== null && !Array.isArray(value));

/** The result payload of a result card; anything that fails these types draws no card. */
export const agentRuntimeResultSchema = z.object({
  contract_version: z.enum(['agent_runtime_result.v1', 'agent_runtime_result.v2']),
  message_uuid: z.string(),
  severity: z.enum(['danger', 'info', 'success', 'warning']).optional(),
  status: z.string().optional(),
  stop_reason: z.string().optional(),
  title: z.string().optional(),
  summary: z.string().optional(),
  can_continue: z.boolean().optional(),
  blocker_items: z.array(item).optional(),
  completed_items: z.array(item).optional(),
  safe_next_actions: z.array(item).optional(),
  data: record,
});

export function readAgentRuntimeResult(value: unknown): AgentRuntimeResult | undefined {
  const parsed = agentRuntimeResultSchema.safeParse(value);
  return parsed.success ? (parsed.data as AgentRuntimeResult) : undefined;
}
