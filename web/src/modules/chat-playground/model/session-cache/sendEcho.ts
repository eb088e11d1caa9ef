export const SEND_ECHO_TTL_MS = 15_000;

/** Expiry times of the user's own sends, by equivalence key. */
export type SendEchoMarks = Map<string, number[]>;

function purge(map: SendEchoMarks, now: number): void {
  for (const [key, times] of map) {
    const live = times.filter((time) => time > now);
    if (live.length === 0) map.delete(key);
    else if (live.length !== times.length) map.set(key, live);
  }
}

export function addSendEcho(map: SendEchoMarks, key: string, now: number = Date.now()): void {
  purge(map, now);
  map.set(key, [...(map.get(key) ?? []), now + SEND_ECHO_TTL_MS]);
}

/** Confirmation or failure of a send removes its oldest mark. */
export function removeSendEcho(map: SendEchoMarks, key: string, now: number = Date.now()): void {
  purge(map, now);
  const times = map.get(key);
  if (!times) return;
  const rest = [...times].sort((a, b) => a - b).slice(1);
  if (rest.length === 0) map.delete(key);
  else map.set(key, rest);
}

export function hasSendEcho(map: SendEchoMarks, key: string, now: number = Date.now()): boolean {
  purge(map, now);
  return (map.get(key)?.length ?? 0) > 0;
}

/** The preview of a queued message: white space collapsed, at most 72 characters. */
export function queuedMessagePreview(text: string): string {
  const flat = text.replace(/\s+/g, ' ').trim();
  return flat.length > 72 ? `${flat.slice(0, 72)}...` : flat;
}
