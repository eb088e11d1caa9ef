import type { MarkdownSurface } from '../markdown/MarkdownBlock';

interface HtmlTreeNode {
  type: string;
  children?: HtmlTreeNode[];
}

function dropHtml(node: HtmlTreeNode): void {
  if (!node.children) return;
  node.children = node.children.filter((child) => child.type !== 'html');
  for (const child of node.children) dropHtml(child);
}

/** Findings are the agent's words: markup inside them is left out, not shown as text. */
function remarkSkipRawHtml() {
  return (tree: HtmlTreeNode) => dropHtml(tree);
}

export const INSIGHT_MARKDOWN_SURFACE: MarkdownSurface = { remark: [remarkSkipRawHtml], rehype: [] };
