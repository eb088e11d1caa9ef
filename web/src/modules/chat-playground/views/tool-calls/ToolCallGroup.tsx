import { ChevronDown, ChevronRight } from 'lucide-react';
import { useId, useState } from 'react';

import type { ToolCallNode } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import { toolGroupTitle } from '../../model/tool-calls/toolGroupTitle';
import { ToolCallCard } from './ToolCallCard';

export interface ToolCallGroupProps {
  nodes: ToolCallNode[];
  isStreaming: boolean;
  isSweeping: boolean;
}

/** Several tool calls under one summary line; opened, each call as a compact card. */
export function ToolCallGroup({ nodes, isStreaming, isSweeping }: ToolCallGroupProps) {
  const { t } = useLocale('chat');
  const [open, setOpen] = useState(false);
  const listId = useId();
  const title = toolGroupTitle(nodes, t);
  return (
    <div className="collaboration-chat-panel__rich-tool-call-group">
      <button
        type="button"
        className="chat-tool-group__toggle"
        aria-expanded={open}
        aria-controls={listId}
        title={open ? t('toolCallGroupCollapse') : t('toolCallGroupExpand')}
        onClick={() => setOpen((value) => !value)}
      >
        {open ? <ChevronDown aria-hidden="true" /> : <ChevronRight aria-hidden="true" />}
        <span className="chat-tool-group__title">{title}</span>
        <span className="chat-tool-group__action">{open ? t('toolCallGroupCollapse') : t('toolCallGroupExpand')}</span>
      </button>
      {open ? (
        <ul className="chat-tool-group__list" id={listId}>
          {nodes.map((node) => (
            <li key={node.toolCallId}>
              <ToolCallCard node={node} isStreaming={isStreaming} isSweeping={isSweeping} compact />
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
