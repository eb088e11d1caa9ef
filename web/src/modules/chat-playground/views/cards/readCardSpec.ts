import { SUPPORTED_ROOT_ELEMENTS, type AgentRuntimeResult, type RenderSpec } from '../../../../chat';
import { readAgentRuntimeResult } from '../../model/runtime/runtimeResultSchema';
import {
  planInputRequestSchema,
  planInputStateSchema,
  planInteractionSchema,
  planRuntimeEventSchema,
  planSchema,
  planStepSchema,
  readPlanPayload,
  type PlanInputRequestPayload,
  type PlanInputStatePayload,
  type PlanInteractionPayload,
  type PlanPayload,
  type PlanRuntimeEventPayload,
  type PlanStepPayload,
} from '../../model/plan/planSchemas';

/** A card spec read and checked: the card to draw and its validated payload. */
export type CardSpec =
  | { type: 'AgentPlanCard'; plan: PlanPayload }
  | { type: 'AgentPlanApprovalCard'; plan: PlanPayload }
  | { type: 'AgentPlanFinalCard'; plan: PlanRuntimeEventPayload; presentation?: string }
  | { type: 'AgentPlanStatusCard'; plan: PlanRuntimeEventPayload }
  | { type: 'AgentPlanInteractionCard'; interaction: PlanInteractionPayload; suppressTitle: boolean }
  | { type: 'AgentPlanInputCard'; request: PlanInputRequestPayload }
  | { type: 'AgentPlanInputStateCard'; inputState: PlanInputStatePayload }
  | { type: 'AgentPlanStepCard'; step: PlanStepPayload }
  | { type: 'AgentRuntimeResultCard'; result: AgentRuntimeResult; canContinueFromStream: boolean }
  | { type: 'hidden' };

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Reads a json-render spec into one of the cards this chat draws. Nothing for a malformed spec, an unknown
 * card or a payload that fails its schema; "hidden" for a root element marked invisible.
 */
export function readCardSpec(spec: RenderSpec | unknown): CardSpec | undefined {
  if (!isRecord(spec) || typeof spec.root !== 'string' || !isRecord(spec.elements)) return undefined;
  const root = spec.elements[spec.root];
  if (!isRecord(root) || !isRecord(root.props) || typeof root.type !== 'string') return undefined;
  if (root.visible === false) return { type: 'hidden' };
  const props = root.props;
  switch (root.type) {
    case 'AgentPlanCard':
    case 'AgentPlanApprovalCard': {
      const plan = readPlanPayload(planSchema, props.plan);
      return plan ? { type: root.type, plan } : undefined;
    }
    case 'AgentPlanFinalCard': {
      const plan = readPlanPayload(planRuntimeEventSchema, props.plan);
      return plan ? { type: root.type, plan, ...(typeof props.presentation === 'string' ? { presentation: props.presentation } : {}) } : undefined;
    }
    case 'AgentPlanStatusCard': {
      const plan = readPlanPayload(planRuntimeEventSchema, props.plan);
      return plan ? { type: root.type, plan } : undefined;
    }
    case 'AgentPlanInteractionCard': {
      const interaction = readPlanPayload(planInteractionSchema, props.interaction);
      return interaction ? { type: root.type, interaction, suppressTitle: props.suppressTitle === true } : undefined;
    }
    case 'AgentPlanInputCard': {
      const request = readPlanPayload(planInputRequestSchema, props.request);
      return request ? { type: root.type, request } : undefined;
    }
    case 'AgentPlanInputStateCard': {
      const inputState = readPlanPayload(planInputStateSchema, props.inputState);
      return inputState ? { type: root.type, inputState } : undefined;
    }
    case 'AgentPlanStepCard': {
      const step = readPlanPayload(planStepSchema, props.step);
      return step ? { type: root.type, step } : undefined;
    }
    case 'AgentRuntimeResultCard': {
      const result = readAgentRuntimeResult(props.result);
      return result ? { type: root.type, result, canContinueFromStream: props.canContinueFromStream === true } : undefined;
    }
    default:
      return undefined;
  }
}

/**
 * Whether the node's `spec` field belongs to the card dispatcher rather than to the caller's fallback: a well-formed one
 * whose root is one of the plan cards or the result card. Such a card with a payload that fails its schema
 * draws nothing at all, so malformed agent data never turns into text.
 */
export function isRenderableCardSpec(spec: RenderSpec | unknown): boolean {
  if (!isRecord(spec) || typeof spec.root !== 'string' || !isRecord(spec.elements)) return false;
  const root = spec.elements[spec.root];
  return isRecord(root) && isRecord(root.props) && typeof root.type === 'string' && SUPPORTED_ROOT_ELEMENTS.has(root.type);
}
