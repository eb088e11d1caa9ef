import type { ChatMessage, ContentDocument, ContentNode } from '../../../../chat';

function nodeTexts(node: ContentNode): string[] {
  switch (node.type) {
    case 'paragraph':
    case 'markdown':
    case 'quote':
    case 'thinking':
      return [node.text];
    case 'code':
      return [node.code];
    case 'list':
      return node.items;
    case 'meta':
      return node.entries.flatMap((entry) => [entry.label, entry.value]);
    case 'steps':
      return [...(node.heading ? [node.heading] : []), ...node.steps.flatMap((step) => [step.title, step.description ?? ''])];
    case 'tool_call':
      return [...new Set([node.title, node.command ?? '', node.output ?? ''])];
    case 'agent_render':
      return node.fallback ? [documentPlainText(node.fallback)] : [];
    case 'openui_report':
      return [node.markdown];
    default:
      return [];
  }
}

/** The readable text of every node, one entry per node (empty nodes left out). */
export function documentNodeTexts(document: ContentDocument): string[] {
  return document.nodes.map((node) => nodeTexts(node).filter((text) => text.trim() !== '').join(' ')).filter((text) => text !== '');
}

export function documentPlainText(document: ContentDocument): string {
  return documentNodeTexts(document).join(' ');
}

/** What copying a message puts on the clipboard: node texts separated by blank lines. */
export function messageCopyText(message: ChatMessage): string {
  return documentNodeTexts(message.content).join('\n\n');
}

export function collapseWhiteSpace(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}
