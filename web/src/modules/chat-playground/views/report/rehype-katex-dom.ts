import type { Element, ElementContent, Root } from 'hast';
import { fromDom } from 'hast-util-from-dom';
import katex, { type KatexOptions } from 'katex';

function classesOf(element: Element): string[] {
  const value = element.properties?.className;
  return Array.isArray(value) ? value.map(String) : [];
}

function textOf(node: ElementContent): string {
  if (node.type === 'text') return node.value;
  return 'children' in node ? node.children.map(textOf).join('') : '';
}

function render(source: string, displayMode: boolean, options: KatexOptions): ElementContent[] {
  const host = document.createElement('span');
  try {
    katex.render(source, host, { ...options, displayMode, throwOnError: true });
  } catch (error) {
    // A formula that does not parse shows its source.
    return [{ type: 'element', tagName: 'code', properties: { className: ['katex-error'], title: error instanceof Error ? error.message : '' }, children: [{ type: 'text', value: source }] }];
  }
  const tree = fromDom(host) as Element;
  return tree.children;
}

/**
 * Draws the math nodes of remark-math with KaTeX. KaTeX builds its elements through the DOM,
 * styling them through the CSSOM, so no style attribute is ever parsed from markup: the
 * desktop window's policy refuses those.
 */
export function rehypeKatexDom(options: KatexOptions) {
  return (tree: Root) => {
    const pending: (Root | Element)[] = [tree];
    while (pending.length > 0) {
      const parent = pending.pop()!;
      for (let index = 0; index < parent.children.length; index += 1) {
        const child = parent.children[index]!;
        if (child.type !== 'element') continue;
        const classes = classesOf(child);
        const display = classes.includes('math-display');
        if (!display && !classes.includes('math-inline')) {
          pending.push(child);
          continue;
        }
        const rendered = render(textOf(child), display, options);
        parent.children.splice(index, 1, ...rendered);
        index += rendered.length - 1;
      }
    }
  };
}
