import type { Parent, Root } from 'mdast';

const FLOW_PARENTS: ReadonlySet<string> = new Set(['root', 'blockquote', 'listItem', 'footnoteDefinition']);

// Iterative: a deeply nested quote must not exhaust the stack.
function rewrite(root: Parent): void {
  const pending: Parent[] = [root];
  while (pending.length > 0) {
    const parent = pending.pop()!;
    parent.children = parent.children.map((child) => {
      if (child.type === 'html') {
        const text = { type: 'text' as const, value: child.value };
        return FLOW_PARENTS.has(parent.type) ? { type: 'paragraph' as const, children: [text] } : text;
      }
      if ('children' in child) pending.push(child as Parent);
      return child;
    }) as Parent['children'];
  }
}

/** Written markup stays text: no HTML an agent or a user types ever becomes an element. */
export function remarkLiteralHtml() {
  return (tree: Root) => {
    rewrite(tree as Parent);
  };
}
