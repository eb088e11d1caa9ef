/** A message element as the viewport's intersection observer last reported it. */
export interface ObservedMessage {
  id: string;
  intersecting: boolean;
}

/**
 * The last visible message as the intersection observer saw it: the last message while the reader
 * is at the bottom, else the intersecting message latest in list order, else nothing.
 */
export function observedLastVisible(
  inListOrder: readonly ObservedMessage[],
  options: { isAtBottom: boolean; lastMessageId?: string | undefined },
): string | undefined {
  if (options.isAtBottom && options.lastMessageId) return options.lastMessageId;
  for (let i = inListOrder.length - 1; i >= 0; i -= 1) {
    const entry = inListOrder[i] as ObservedMessage;
    if (entry.intersecting) return entry.id;
  }
  return undefined;
}
