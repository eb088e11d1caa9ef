import type { AgentRenderNode, ContentDocument, RenderSpec } from '../messages/content-document';

/** An "agent_render" node of a single root element, with the old content as its fallback. */
export function singleElementNode(rootKey: string, elementType: string, props: Record<string, unknown>, fallback?: ContentDocument): AgentRenderNode {
  const spec: RenderSpec = { root: rootKey, elements: { [rootKey]: { type: elementType, props, children: [] } }, state: {}, version: '1.0' };
  return {
    type: 'agent_render',
    schema: 'json-render',
    version: '1.0',
    spec,
    ...(fallback && fallback.nodes.length > 0 ? { fallback } : {}),
  };
}

export const SUPPORTED_ROOT_ELEMENTS: ReadonlySet<string> = new Set([
  'AgentPlanCard',
  'AgentPlanApprovalCard',
  'AgentPlanInputCard',
  'AgentPlanInputStateCard',
  'AgentPlanStepCard',
  'AgentPlanInteractionCard',
  'AgentPlanStatusCard',
  'AgentPlanFinalCard',
  'AgentRuntimeResultCard',
]);

/** The type of a spec's root element; a spec without a readable root has none. */
export function renderRootType(spec: RenderSpec | undefined): string | undefined {
  const elements = spec?.elements;
  if (!elements || typeof spec.root !== 'string' || !Object.hasOwn(elements, spec.root)) return undefined;
  const type = elements[spec.root]?.type;
  return typeof type === 'string' ? type : undefined;
}

export function isSupportedRenderSpec(spec: RenderSpec | undefined): boolean {
  const type = renderRootType(spec);
  return type !== undefined && SUPPORTED_ROOT_ELEMENTS.has(type);
}
