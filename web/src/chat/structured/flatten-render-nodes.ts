import type { AgentRenderNode, ContentDocument, ContentNode, RenderSpec } from '../messages/content-document';
import { isSupportedRenderSpec } from './render-spec';

function nodeText(node: ContentNode): string | undefined {
  switch (node.type) {
    case 'paragraph':
    case 'markdown':
    case 'quote':
    case 'thinking':
      return node.text;
    case 'code':
      return node.code;
    default:
      return undefined;
  }
}

function describeValue(name: string, value: unknown, indent: string): string[] {
  if (value === undefined || value === null || value === '') return [];
  if (Array.isArray(value)) {
    return [`${indent}${name}:`, ...value.flatMap((entry, index) => describeValue(`${index + 1}.`, entry, `${indent}  `))];
  }
  if (typeof value === 'object') {
    return [`${indent}${name}:`, ...Object.entries(value as Record<string, unknown>).flatMap(([key, entry]) => describeValue(key, entry, `${indent}  `))];
  }
  return [`${indent}${name}: ${String(value)}`];
}

/** Texts of a spec, depth-first from its root. */
function specTexts(spec: RenderSpec, presentLines: ReadonlySet<string>): string[] {
  const texts: string[] = [];
  const visited = new Set<string>();
  const visit = (key: string) => {
    if (visited.has(key)) return;
    visited.add(key);
    const element = Object.hasOwn(spec.elements, key) ? spec.elements[key] : undefined;
    if (!element) return;
    if (element.type === 'AgentCanvas') {
      for (const text of [element.props.title, element.props.subtitle]) if (typeof text === 'string' && text.trim()) texts.push(text);
    } else if (element.type !== 'AgentGridItem') {
      const { id: _id, ...props } = element.props;
      const keys = Object.keys(props);
      const onlyText = keys.length === 1 && typeof props.text === 'string' && props.text.trim() !== '';
      if (!(onlyText && presentLines.has((props.text as string).trim()))) {
        const lines = Object.entries(props).flatMap(([name, value]) => describeValue(name, value, ''));
        if (lines.length > 0) texts.push(lines.join('\n'));
      }
    }
    for (const child of element.children ?? []) visit(child);
  };
  visit(spec.root);
  return texts;
}

/**
 * Replaces render nodes this client cannot draw by their text: the message's own text first,
 * then the node's fallback, then the texts of its render spec, each skipped when already shown.
 */
export function flattenUnsupportedRenderNodes(document: ContentDocument, extraFallback?: ContentDocument, seen = new Set<ContentDocument>()): ContentDocument {
  if (seen.has(document)) return { type: 'doc', nodes: [] };
  seen.add(document);
  if (!document.nodes.some((node) => node.type === 'agent_render' && !isSupportedRenderSpec(node.spec))) return document;
  const out: ContentNode[] = [];
  const texts = new Set<string>();
  const push = (node: ContentNode) => {
    const text = nodeText(node);
    if (text !== undefined) {
      if (texts.has(text)) return;
      texts.add(text);
    }
    out.push(node);
  };
  for (const node of document.nodes) {
    if (node.type !== 'agent_render' || isSupportedRenderSpec(node.spec)) {
      push(node);
      continue;
    }
    const render = node as AgentRenderNode;
    for (const extra of extraFallback?.nodes ?? []) push(extra);
    if (render.fallback) for (const inner of flattenUnsupportedRenderNodes(render.fallback, undefined, seen).nodes) push(inner);
    const lines = new Set([...texts].flatMap((text) => text.split('\n').map((line) => line.trim())));
    for (const text of specTexts(render.spec, lines)) push({ type: 'paragraph', text });
  }
  return { ...document, nodes: out };
}
