import {
  interactionOfMessage,
  isRecord,
  planInteractionKey,
  runtimeEventOfMessage,
  visiblePlanMessages,
  withRuntimeEvent,
  type ChatMessage,
  type PendingPlanApproval,
  type PlanInteraction,
  type PlanInteractionState,
} from '../../../../chat';

export function planApprovalKey(planId: string, revision: number): string {
  return `${planId}:${revision}`;
}

/** The keys under which an interaction counts as answered: with and without its revision. */
export function interactionKeys(interaction: Pick<PlanInteraction, 'plan_id' | 'plan_revision'> & { interaction_schema: { schema_id: string } }): string[] {
  const schemaId = interaction.interaction_schema.schema_id;
  return [planInteractionKey(interaction.plan_id, schemaId, interaction.plan_revision), planInteractionKey(interaction.plan_id, schemaId)];
}

/**
 * Whether a plan decision may go out: only on the plan and revision that wait for approval, or an interrupt of
 * the plan whose question is open, and never twice at once.
 */
export function mayDecidePlan(input: {
  planId: string;
  revision: number;
  action: string;
  pending: Pick<PendingPlanApproval, 'planId' | 'revision'> | undefined;
  active: Pick<PlanInteraction, 'plan_id' | 'plan_revision'> | undefined;
  inFlight: boolean;
}): boolean {
  if (input.inFlight) return false;
  const isPending = input.pending !== undefined && input.pending.planId === input.planId && (input.pending.revision ?? 1) === input.revision;
  const isActive = input.action === 'interrupt' && input.active !== undefined && input.active.plan_id === input.planId && input.active.plan_revision === input.revision;
  return isPending || isActive;
}

/** The list with the final plan of that revision (and earlier ones of the plan) marked as decided. */
export function markPlanApprovalResolved(messages: readonly ChatMessage[], planId: string, revision: number): readonly ChatMessage[] {
  let changed = false;
  const next = messages.map((message) => {
    const event = runtimeEventOfMessage(message);
    if (!event || event.event_type !== 'plan_final' || event.approvalResolved || event.plan_id !== planId || (event.plan_revision ?? 1) > revision) return message;
    changed = true;
    return withRuntimeEvent(message, { ...event, approvalResolved: true });
  });
  return changed ? next : messages;
}

/** Plan id → the event that ended it, for plans no card may act on any more. */
export function terminalPlanStatuses(messages: readonly ChatMessage[], state: PlanInteractionState, interrupted: ReadonlySet<string>): Readonly<Record<string, string>> {
  const statuses: Record<string, string> = {};
  for (const message of messages) {
    const event = runtimeEventOfMessage(message);
    if (event?.plan_id && (event.event_type === 'plan_completed' || event.event_type === 'plan_interrupted')) statuses[event.plan_id] = event.event_type;
  }
  for (const planId of state.terminalPlanIds) statuses[planId] ??= state.currentPlan?.id === planId && state.currentPlan.state ? state.currentPlan.state : 'plan_completed';
  for (const planId of interrupted) statuses[planId] = 'plan_interrupted';
  return statuses;
}

export type DockedPlan = { kind: 'interaction'; interaction: PlanInteraction } | { kind: 'approval'; approval: PendingPlanApproval };

/** What takes the composer's place: the open plan question, else the plan waiting for approval. */
export function dockedPlan(
  active: PlanInteraction | undefined,
  pending: PendingPlanApproval | undefined,
  terminal: Readonly<Record<string, string>>,
): DockedPlan | undefined {
  if (active && terminal[active.plan_id] === undefined) return { kind: 'interaction', interaction: active };
  if (pending && !pending.event.approvalResolved && (pending.planId === undefined || terminal[pending.planId] === undefined)) return { kind: 'approval', approval: pending };
  return undefined;
}

function rootOf(message: ChatMessage): { type: string; props: Record<string, unknown> } | undefined {
  const node = message.content.nodes.find((candidate) => candidate.type === 'agent_render');
  if (node?.type !== 'agent_render') return undefined;
  const root = node.spec.elements[node.spec.root];
  return root && isRecord(root.props) ? { type: root.type, props: root.props } : undefined;
}

/**
 * The messages the log lists: interaction cards, input-state cards, answered input requests and empty
 * approval notes are left out, since the docked card shows what is still open.
 */
export function listedPlanMessages(messages: readonly ChatMessage[], dismissedInputRequestIds: ReadonlySet<string>): readonly ChatMessage[] {
  const visible = visiblePlanMessages(messages);
  const listed = visible.filter((message) => {
    if (interactionOfMessage(message)) return false;
    const root = rootOf(message);
    if (root?.type === 'AgentPlanInputStateCard') return false;
    if (root?.type === 'AgentPlanInputCard' && isRecord(root.props.request)) {
      const requestId = root.props.request.request_id;
      return !(typeof requestId === 'string' && dismissedInputRequestIds.has(requestId));
    }
    return true;
  });
  return listed.length === messages.length ? messages : listed;
}
