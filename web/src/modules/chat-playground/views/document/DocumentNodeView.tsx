import { memo } from 'react';

import type { ContentNode, MentionEntity } from '../../../../chat';
import { MarkdownBlock } from '../markdown/MarkdownBlock';
import { ToolCallCard } from '../tool-calls/ToolCallCard';
import { AgentRenderSlot } from './AgentRenderSlot';
import { CodeNodeView } from './CodeNodeView';
import { InlineMentionText } from './InlineMentionText';
import { StepsSection } from './StepsSection';
import { ThinkingBlock } from './ThinkingBlock';

export interface NodeContext {
  isStreaming: boolean;
  /** Identity of thinking blocks: the message, then the node's place. */
  blockId: string;
  /** The node is the document's last: a thinking node there is still going while the message streams. */
  isLast: boolean;
  sweeping: boolean;
  entities: readonly MentionEntity[];
}

const NO_ENTITIES: readonly MentionEntity[] = [];

/** Entities of one list item: each item's text starts after the previous items and their line breaks. */
function itemEntities(items: readonly string[], index: number, entities: readonly MentionEntity[]): readonly MentionEntity[] {
  if (entities.length === 0) return NO_ENTITIES;
  let start = 0;
  for (let i = 0; i < index; i += 1) start += items[i]!.length + 1;
  const end = start + items[index]!.length;
  return entities
    .filter((entity) => entity.startUtf16 >= start && entity.endUtf16 <= end)
    .map((entity) => ({ ...entity, startUtf16: entity.startUtf16 - start, endUtf16: entity.endUtf16 - start }));
}

/** One node of a message body. Unknown node types draw nothing. */
export const DocumentNodeView = memo(function DocumentNodeView({ node, ...context }: { node: ContentNode } & NodeContext) {
  switch (node.type) {
    case 'paragraph':
      return (
        <p className="collaboration-chat-panel__rich-paragraph">
          <InlineMentionText text={node.text} entities={context.entities} />
        </p>
      );
    case 'quote':
      return (
        <blockquote className="collaboration-chat-panel__rich-quote">
          <InlineMentionText text={node.text} entities={context.entities} />
        </blockquote>
      );
    case 'markdown':
      return <MarkdownBlock text={node.text} isStreaming={context.isStreaming} />;
    case 'code':
      return <CodeNodeView node={node} isStreaming={context.isStreaming} />;
    case 'list':
      return (
        <ul className="collaboration-chat-panel__rich-list">
          {node.items.map((item, index) => (
            <li key={index}>
              <InlineMentionText text={item} entities={itemEntities(node.items, index, context.entities)} />
            </li>
          ))}
        </ul>
      );
    case 'steps':
      return <StepsSection node={node} />;
    case 'thinking':
      return <ThinkingBlock blockId={context.blockId} text={node.text} active={context.isStreaming && context.isLast} />;
    case 'tool_call':
      return <ToolCallCard node={node} isStreaming={context.isStreaming} isSweeping={context.sweeping} />;
    case 'agent_render':
      return <AgentRenderSlot node={node} />;
    case 'openui_report':
      return <MarkdownBlock text={node.markdown} isStreaming={false} />;
    case 'meta':
      return (
        <dl className="collaboration-chat-panel__rich-meta">
          {node.entries.map((entry, index) => (
            <div key={index} className="collaboration-chat-panel__rich-meta-row">
              <dt>{entry.label}</dt>
              <dd>{entry.value}</dd>
            </div>
          ))}
        </dl>
      );
    default:
      return null;
  }
});
