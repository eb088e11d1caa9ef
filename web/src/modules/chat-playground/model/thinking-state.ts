const LIMIT = 256;

// The reader's choice for each thinking block outlives re-renders of the message list.
const remembered = new Map<string, boolean>();

export function thinkingStateKey(blockId: string, active: boolean): string {
  return `${blockId}:${active ? 'active' : 'complete'}`;
}

export function rememberedThinkingExpanded(key: string): boolean | undefined {
  return remembered.get(key);
}

export function rememberThinkingExpanded(key: string, expanded: boolean): void {
  remembered.delete(key);
  remembered.set(key, expanded);
  while (remembered.size > LIMIT) {
    const oldest = remembered.keys().next().value;
    if (oldest === undefined) break;
    remembered.delete(oldest);
  }
}

export function forgetThinkingStates(): void {
  remembered.clear();
}
