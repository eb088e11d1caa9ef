import { memo } from 'react';

import type { AgentRenderNode, ContentDocument } from '../../../../chat';
import { isSupportedRenderSpec } from '../../../../chat';
import { FallbackDocument } from './FallbackDocument';

function isDocument(value: unknown): value is ContentDocument {
  return typeof value === 'object' && value !== null && (value as ContentDocument).type === 'doc' && Array.isArray((value as ContentDocument).nodes);
}

/** A card of the agent (plan, runtime result); a spec this client cannot draw shows its fallback document. */
export const AgentRenderSlot = memo(function AgentRenderSlot({ node }: { node: AgentRenderNode }) {
  const root = node.spec?.elements?.[node.spec.root];
  if (root?.props?.visible === false) return null;
  if (!isSupportedRenderSpec(node.spec)) return isDocument(node.fallback) ? <FallbackDocument document={node.fallback} /> : null;
  return <div className="collaboration-chat-panel__agent-render">{isDocument(node.fallback) ? <FallbackDocument document={node.fallback} /> : null}</div>;
});
