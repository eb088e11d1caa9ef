import { memo } from 'react';

import type { AgentRenderNode, ContentDocument } from '../../../../chat';
import { AgentRenderCard, isRenderableCardSpec } from '../cards';
import { FallbackDocument } from './FallbackDocument';

function isDocument(value: unknown): value is ContentDocument {
  return typeof value === 'object' && value !== null && (value as ContentDocument).type === 'doc' && Array.isArray((value as ContentDocument).nodes);
}

/** A card of the agent (plan, runtime result); a spec this client cannot draw shows its fallback document. */
export const AgentRenderSlot = memo(function AgentRenderSlot({ node }: { node: AgentRenderNode }) {
  if (!isRenderableCardSpec(node.spec)) return isDocument(node.fallback) ? <FallbackDocument document={node.fallback} /> : null;
  return (
    <div className="collaboration-chat-panel__agent-render">
      <AgentRenderCard node={node} />
    </div>
  );
});
