import { isRecord, readString } from '../events/read';
import type { ChatMessage } from '../messages/chat-message';
import type { AgentRenderNode } from '../messages/content-document';
import type { PlanInteraction, PlanRuntimeState } from '../structured/plan-events';

const RUNTIME_CARDS: ReadonlySet<string> = new Set(['AgentPlanFinalCard', 'AgentPlanStatusCard']);

function firstRenderNode(message: ChatMessage): AgentRenderNode | undefined {
  return message.content.nodes.find((node): node is AgentRenderNode => node.type === 'agent_render');
}

function rootOf(node: AgentRenderNode | undefined): { type: string; props: Record<string, unknown> } | undefined {
  const root = node?.spec.elements[node.spec.root];
  return root && isRecord(root.props) ? { type: root.type, props: root.props } : undefined;
}

/** The plan interaction a message shows, when its first render node is an interaction card. */
export function interactionOfMessage(message: ChatMessage): PlanInteraction | undefined {
  const root = rootOf(firstRenderNode(message));
  if (root?.type !== 'AgentPlanInteractionCard' || !isRecord(root.props.interaction)) return undefined;
  const interaction = root.props.interaction;
  const schema = isRecord(interaction.interaction_schema) ? interaction.interaction_schema : undefined;
  if (!readString(interaction.plan_id)?.trim() || !readString(schema?.schema_id)?.trim()) return undefined;
  return interaction as unknown as PlanInteraction;
}

/** The plan runtime event a message carries: its own record, else the plan of its final or status card. */
export function runtimeEventOfMessage(message: ChatMessage): PlanRuntimeState | undefined {
  if (message.planRuntime) return message.planRuntime;
  const root = rootOf(firstRenderNode(message));
  if (!root || !RUNTIME_CARDS.has(root.type) || !isRecord(root.props.plan)) return undefined;
  const plan = root.props.plan;
  return typeof plan.event_type === 'string' ? (plan as unknown as PlanRuntimeState) : undefined;
}

/** A message's copy with its runtime event replaced, both in its record and in its card. */
export function withRuntimeEvent(message: ChatMessage, event: PlanRuntimeState): ChatMessage {
  const next: ChatMessage = message.planRuntime ? { ...message, planRuntime: event } : { ...message };
  const node = firstRenderNode(message);
  const root = rootOf(node);
  if (node && root && RUNTIME_CARDS.has(root.type) && isRecord(root.props.plan)) {
    const element = node.spec.elements[node.spec.root];
    if (element) {
      const spec = { ...node.spec, elements: { ...node.spec.elements, [node.spec.root]: { ...element, props: { ...root.props, plan: { ...root.props.plan, ...event } } } } };
      next.content = { ...message.content, nodes: message.content.nodes.map((candidate) => (candidate === node ? { ...node, spec } : candidate)) };
    }
  }
  return next;
}

/** Milliseconds of a time text, or nothing when it does not parse. */
export function timeOf(value: string | Date | undefined): number | undefined {
  if (value === undefined) return undefined;
  const ms = value instanceof Date ? value.getTime() : Date.parse(value);
  return Number.isFinite(ms) ? ms : undefined;
}
