interface MarkdownNode {
  type: string;
  value?: string;
  children?: MarkdownNode[];
}

const PHRASING_PARENTS: ReadonlySet<string> = new Set([
  'paragraph',
  'heading',
  'emphasis',
  'strong',
  'delete',
  'link',
  'linkReference',
  'tableCell',
]);

function convert(node: MarkdownNode): void {
  const children = node.children;
  if (!children) return;
  node.children = children.map((child) => {
    if (child.type !== 'html') {
      convert(child);
      return child;
    }
    const text: MarkdownNode = { type: 'text', value: child.value ?? '' };
    return PHRASING_PARENTS.has(node.type) ? text : { type: 'paragraph', children: [text] };
  });
}

/** Raw HTML in a note is shown as the text it is, never turned into markup. */
export function remarkHtmlAsText() {
  return (tree: MarkdownNode) => {
    convert(tree);
  };
}
