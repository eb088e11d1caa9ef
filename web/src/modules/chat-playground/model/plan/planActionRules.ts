import {
  documentOf,
  isRecord,
  paragraph,
  readMeaningful,
  readRecord,
  streamingReasoningMessage,
  planInputResponseMessage,
  type ActionMessageBody,
  planInteractionKey,
  runtimeEventOfMessage,
  visiblePlanMessages,
  withRuntimeEvent,
  type ChatMessage,
  type ContentNode,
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

function isDockedCard(node: ContentNode, dismissedInputRequestIds: ReadonlySet<string>): boolean {
  if (node.type !== 'agent_render') return false;
  const root = node.spec.elements[node.spec.root];
  if (!root || !isRecord(root.props)) return false;
  if (root.type === 'AgentPlanInteractionCard' || root.type === 'AgentPlanInputStateCard') return true;
  if (root.type !== 'AgentPlanInputCard' || !isRecord(root.props.request)) return false;
  const requestId = root.props.request.request_id;
  return typeof requestId === 'string' && dismissedInputRequestIds.has(requestId);
}

// Lists are filtered again on every streamed piece; each message's listed form is worked out once.
const listedForms = new WeakMap<ChatMessage, { dismissed: ReadonlySet<string>; form: ChatMessage | null }>();

function listedForm(message: ChatMessage, dismissedInputRequestIds: ReadonlySet<string>): ChatMessage | null {
  const cached = listedForms.get(message);
  if (cached && cached.dismissed === dismissedInputRequestIds) return cached.form;
  let form: ChatMessage | null = message;
  if (visiblePlanMessages([message]).length === 0) form = null;
  else {
    const nodes = message.content.nodes.filter((node) => !isDockedCard(node, dismissedInputRequestIds));
    if (nodes.length !== message.content.nodes.length) form = nodes.length === 0 ? null : { ...message, content: { ...message.content, nodes } };
  }
  listedForms.set(message, { dismissed: dismissedInputRequestIds, form });
  return form;
}

/**
 * The messages the log lists: plan questions, input states, answered input requests and empty approval
 * notes are left out (a message that held nothing else goes with them), since the docked card shows what
 * is still open.
 */
export function listedPlanMessages(messages: readonly ChatMessage[], dismissedInputRequestIds: ReadonlySet<string>): readonly ChatMessage[] {
  let listed: ChatMessage[] | undefined;
  messages.forEach((message, index) => {
    const form = listedForm(message, dismissedInputRequestIds);
    if (form === message && !listed) return;
    listed ??= messages.slice(0, index);
    if (form) listed.push(form);
  });
  return listed ?? messages;
}

/** The message answering a plan's input request, as the cards hand over their answers. */
export function planInputResponseOf(
  requestId: string,
  answers: readonly ({ question_id: string; option_id: string } | { question_id: string; text: string })[],
  position: { planId?: string; revision?: number; runId: string; seq: number },
): ActionMessageBody {
  return planInputResponseMessage({
    requestId,
    answers: answers.map((answer) => ('text' in answer ? { questionId: answer.question_id, text: answer.text } : { questionId: answer.question_id, optionId: answer.option_id })),
    runId: position.runId,
    seq: position.seq,
    ...(position.planId ? { planId: position.planId } : {}),
    ...(position.revision !== undefined ? { revision: position.revision } : {}),
  });
}

/**
 * What an accepted plan approval shows at once: the user's decision as their message, then the agent's
 * answer starting, under the id the stream gives the run that the decision starts. Nothing when the reply
 * does not name the new message.
 */
export function approvedPlanMessages(reply: unknown, input: { label: string; currentAuthorId: string; agentAuthorId: string | undefined }): ChatMessage[] {
  const record = readRecord(reply);
  const uuid = readMeaningful(record?.message_uuid) ?? readMeaningful(record?.uuid) ?? readMeaningful(record?.event_uuid);
  if (!uuid) return [];
  const decision: ChatMessage = { id: uuid, messageUuid: uuid, authorId: input.currentAuthorId, content: documentOf(paragraph(input.label)), createdAt: new Date(), status: 'sent' };
  const answer = streamingReasoningMessage(input.agentAuthorId ?? 'skill-code-master', { id: `chat-live-replay-reasoning:${uuid}`, replyToMessageId: uuid });
  return [decision, answer];
}
