import type { ContentDocument, ContentNode, MentionEntity } from '../../../chat';

function documentText(document: ContentDocument | undefined, depth: number): string {
  if (!document || depth > 8) return '';
  return document.nodes.map((node) => nodeTextOf(node, depth + 1)).join('');
}

function nodeTextOf(node: ContentNode, depth: number): string {
  switch (node.type) {
    case 'openui_report':
      return node.markdown;
    case 'paragraph':
    case 'quote':
    case 'markdown':
      return node.text;
    case 'code':
      return node.code;
    case 'list':
      return node.items.join('\n');
    case 'steps':
      return node.steps.map((step) => `${step.title}: ${step.description ?? ''}`).join('\n');
    case 'tool_call':
      return [...new Set([node.title, node.command, node.output].filter((value): value is string => !!value))].join('\n');
    case 'meta':
      return node.entries.map((entry) => `${entry.label}: ${entry.value}`).join('\n');
    case 'agent_render':
      return documentText(node.fallback, depth);
    default:
      return '';
  }
}

/** The plain text a node contributes to the message's entity offsets. */
export function nodePlainText(node: ContentNode): string {
  return nodeTextOf(node, 0);
}

/**
 * Entity offsets count over the whole message; each node receives only the entities that lie
 * wholly inside it, shifted to its own text.
 */
export function entitiesPerNode(nodes: readonly ContentNode[], entities: readonly MentionEntity[]): MentionEntity[][] {
  let offset = 0;
  return nodes.map((node) => {
    const length = nodePlainText(node).length;
    const inside =
      entities.length === 0
        ? []
        : entities
            .filter((entity) => entity.startUtf16 >= offset && entity.endUtf16 <= offset + length && entity.endUtf16 > entity.startUtf16)
            .map((entity) => ({ ...entity, startUtf16: entity.startUtf16 - offset, endUtf16: entity.endUtf16 - offset }));
    offset += length;
    return inside;
  });
}
