import { useCallback, useMemo, useState } from 'react';

import type { ChatMessage } from '../../../../chat';
import type { MessageRenderMeta } from '../message-list/renderMeta';

const EMPTY: ReadonlyMap<string, boolean> = new Map();

function hasThinking(message: ChatMessage): boolean {
  return message.content.nodes.some((node) => node.type === 'thinking');
}

/**
 * Which reasoning cards are folded: a finished card that is newly followed by its author's
 * answer folds by itself (unless it holds thinking, or the reader chose); the reader's
 * toggles win and last until the scope changes.
 */
export function useReasoningCollapse(messages: readonly ChatMessage[], metaById: ReadonlyMap<string, MessageRenderMeta>, scopeKey: string | undefined) {
  const [choices, setChoices] = useState<{ scope: string | undefined; manual: ReadonlyMap<string, boolean> }>({ scope: scopeKey, manual: new Map() });
  const manual = choices.scope === scopeKey ? choices.manual : EMPTY;

  const collapsedKeys = useMemo(() => {
    const keys = new Set<string>();
    messages.forEach((message, index) => {
      if (message.presentation !== 'reasoning') return;
      const key = metaById.get(message.id)?.reasoningKey;
      if (!key) return;
      const chosen = manual.get(key);
      if (chosen !== undefined) {
        if (chosen) keys.add(key);
        return;
      }
      const next = messages[index + 1];
      const answered =
        message.status === 'sent' &&
        next !== undefined &&
        next.presentation !== 'reasoning' &&
        next.replyToMessageId === message.replyToMessageId &&
        next.authorId.replace(/^agent:/, '') === message.authorId.replace(/^agent:/, '') &&
        next.content.nodes.length > 0;
      const detailsOnly = message.content.nodes.length === 0 && (message.replyRuns ?? []).some((run) => run.hasProcessDetails);
      if ((answered || detailsOnly) && !hasThinking(message)) keys.add(key);
    });
    return keys;
  }, [messages, metaById, manual]);

  const toggle = useCallback(
    (message: ChatMessage, collapsed: boolean) => {
      const key = metaById.get(message.id)?.reasoningKey ?? message.id;
      setChoices((current) => ({ scope: scopeKey, manual: new Map(current.scope === scopeKey ? current.manual : EMPTY).set(key, collapsed) }));
    },
    [metaById, scopeKey],
  );
  return { collapsedKeys, toggle };
}
