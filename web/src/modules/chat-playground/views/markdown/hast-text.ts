interface HastLike {
  type?: string;
  value?: unknown;
  children?: unknown;
}

/** The text inside a syntax-tree element, gathered without recursion. */
export function hastText(node: unknown): string {
  let out = '';
  const pending: unknown[] = [node];
  while (pending.length > 0) {
    const current = pending.pop() as HastLike | undefined;
    if (!current || typeof current !== 'object') continue;
    if (current.type === 'text' && typeof current.value === 'string') out += current.value;
    if (Array.isArray(current.children)) for (let i = current.children.length - 1; i >= 0; i -= 1) pending.push(current.children[i]);
  }
  return out;
}

/** The first child element of a syntax-tree element with the given tag. */
export function hastChild(node: unknown, tagName: string): { properties?: Record<string, unknown> } | undefined {
  const children = (node as { children?: unknown } | undefined)?.children;
  if (!Array.isArray(children)) return undefined;
  return children.find((child) => (child as { tagName?: unknown }).tagName === tagName) as { properties?: Record<string, unknown> } | undefined;
}
