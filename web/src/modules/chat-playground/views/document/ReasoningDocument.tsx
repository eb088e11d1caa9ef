import { memo, useMemo, useState } from 'react';

import type { ContentNode, MentionEntity } from '../../../../chat';
import { useTranslation } from '../../../../i18n';
import { layoutReasoning, VISIBLE_EXECUTIONS, type ReasoningItem } from '../../model/reasoning-groups';
import { MarkdownBlock } from '../markdown/MarkdownBlock';
import { ToolCallCard } from '../tool-calls/ToolCallCard';
import { ToolCallGroup } from '../tool-calls/ToolCallGroup';
import { DocumentNodeView } from './DocumentNodeView';

interface ReasoningProps {
  nodes: readonly ContentNode[];
  entities: readonly (readonly MentionEntity[])[];
  isStreaming: boolean;
  animate: boolean;
  preserveOrder: boolean;
  blockPrefix: string;
}

const NO_ENTITIES: readonly MentionEntity[] = [];

function ItemView({ item, props }: { item: ReasoningItem; props: ReasoningProps }) {
  switch (item.kind) {
    case 'entry':
      return (
        <div className="collaboration-chat-panel__reasoning-executions-entry">
          {item.texts.map((text) => (
            <ItemView key={text.key} item={text} props={props} />
          ))}
          <ItemView item={item.execution} props={props} />
        </div>
      );
    case 'tool':
      return <ToolCallCard node={item.node} isStreaming={props.isStreaming} isSweeping={item.sweeping} />;
    case 'group':
      return <ToolCallGroup nodes={item.nodes} isStreaming={props.isStreaming} isSweeping={item.sweeping} />;
    case 'text-group':
      return (
        <div className="collaboration-chat-panel__reasoning-text-group">
          {item.nodes.map((node, index) => (
            <MarkdownBlock key={index} text={node.text} isStreaming={props.isStreaming} />
          ))}
        </div>
      );
    case 'node':
      return (
        <DocumentNodeView
          node={item.node}
          isStreaming={props.isStreaming}
          blockId={`${props.blockPrefix}:${item.index}`}
          isLast={item.index === props.nodes.length - 1}
          sweeping={false}
          entities={props.entities[item.index] ?? NO_ENTITIES}
        />
      );
  }
}

/** A reasoning message: its tool calls gathered into execution entries, the older ones behind a toggle. */
export const ReasoningDocument = memo(function ReasoningDocument(props: ReasoningProps) {
  const { t } = useTranslation('chat');
  const [showHistory, setShowHistory] = useState(false);
  const { nodes, isStreaming, animate, preserveOrder } = props;
  const layout = useMemo(() => layoutReasoning(nodes, { streaming: isStreaming, animate, preserveOrder }), [nodes, isStreaming, animate, preserveOrder]);
  const hidden = Math.max(0, layout.executions.length - VISIBLE_EXECUTIONS);
  const shown = showHistory ? layout.executions : layout.executions.slice(hidden);
  return (
    <>
      {layout.executions.length > 0 ? (
        <div className="collaboration-chat-panel__reasoning-executions">
          {hidden > 0 ? (
            <button type="button" className="collaboration-chat-panel__history-toggle" aria-expanded={showHistory} onClick={() => setShowHistory((value) => !value)}>
              {showHistory ? t('reasoningExecutionHistoryCollapse') : t('reasoningExecutionHistoryExpand', { count: hidden })}
            </button>
          ) : null}
          {shown.map((entry) => (
            <ItemView key={entry.key} item={entry} props={props} />
          ))}
        </div>
      ) : null}
      {layout.items.map((item) => (
        <ItemView key={item.key} item={item} props={props} />
      ))}
    </>
  );
});
