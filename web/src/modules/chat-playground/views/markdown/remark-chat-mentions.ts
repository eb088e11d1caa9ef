import type { Parent, PhrasingContent, Root, Text } from 'mdast';

import { inlineSegments, type MentionDictionary } from '../../model/inline-mentions';

const SKIPPED: ReadonlySet<string> = new Set(['link', 'linkReference', 'inlineCode', 'code', 'definition']);

interface MentionNode {
  type: 'chatMention';
  value: string;
  data: {
    hName: 'chat-mention';
    hProperties: { dataParticipantId: string; dataParticipantType: string; title: string };
    hChildren: [{ type: 'text'; value: string }];
  };
}

function splitText(node: Text, dictionary: MentionDictionary): (Text | MentionNode)[] | undefined {
  if (!node.value) return undefined;
  const segments = inlineSegments(node.value, dictionary);
  if (!segments.some((segment) => segment.kind === 'mention')) return undefined;
  return segments.map((segment) =>
    segment.kind === 'mention'
      ? {
          type: 'chatMention',
          value: segment.text,
          data: {
            hName: 'chat-mention',
            hProperties: { dataParticipantId: segment.participant.id, dataParticipantType: segment.participant.type, title: segment.participant.title },
            hChildren: [{ type: 'text', value: segment.text }],
          },
        }
      : { type: 'text', value: segment.text },
  );
}

// Iterative: a deeply nested quote must not exhaust the stack.
function walk(root: Parent, dictionary: MentionDictionary): void {
  const pending: Parent[] = [root];
  while (pending.length > 0) {
    const parent = pending.pop()!;
    const next: Parent['children'] = [];
    for (const child of parent.children) {
      if (child.type === 'text') {
        const split = splitText(child, dictionary);
        if (split) {
          next.push(...(split as unknown as PhrasingContent[]));
          continue;
        }
      } else if (!SKIPPED.has(child.type) && 'children' in child) {
        pending.push(child as Parent);
      }
      next.push(child);
    }
    parent.children = next;
  }
}

/**
 * Participant mentions inside Markdown become typed tree nodes drawn as "chat-mention"
 * elements; links keep their text as written.
 */
export function remarkChatMentions(options: { dictionary: MentionDictionary }) {
  return (tree: Root) => {
    if (options.dictionary.length > 0) walk(tree as Parent, options.dictionary);
  };
}
