// Rules that keep package Markdown inert: raw HTML is turned into visible text, links keep
// only http, https and mailto, images only https.
import type { Root, RootContent } from 'mdast';

type Node = Root | RootContent;

function textOfHtml(node: Node): void {
  if (!('children' in node)) return;
  node.children = node.children.map((child) => {
    if (child.type === 'html') return { type: 'text', value: child.value, position: child.position } as RootContent;
    textOfHtml(child);
    return child;
  }) as typeof node.children;
}

/** A remark plugin: raw HTML becomes literal text, so "<script>" reads as written and never runs. */
export function remarkHtmlAsText() {
  return (tree: Root) => textOfHtml(tree);
}

function schemeOf(url: string): string | undefined {
  const match = /^([A-Za-z][A-Za-z0-9+.-]*):/.exec(url.trim());
  return match?.[1]?.toLowerCase();
}

export function isSafeLink(url: string | undefined): url is string {
  if (!url) return false;
  const scheme = schemeOf(url);
  return scheme === 'http' || scheme === 'https' || scheme === 'mailto';
}

export function isSafeImage(url: string | undefined): url is string {
  return !!url && schemeOf(url) === 'https';
}
