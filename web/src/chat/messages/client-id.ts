/** A client-side id: the prefix, "-" and a random uuid (or time and random digits without one). */
export function makeClientId(prefix: string): string {
  const cryptoApi = (globalThis as { crypto?: { randomUUID?: () => string } }).crypto;
  if (typeof cryptoApi?.randomUUID === 'function') return `${prefix}-${cryptoApi.randomUUID()}`;
  const random = Math.random().toString(36).slice(2, 8).padEnd(6, '0');
  return `${prefix}-${Date.now()}-${random}`;
}

export function randomUuid(): string {
  return makeClientId('x').slice(2);
}

/** Id of the message that shows a plan: "plan_" and the plan id with "-" made "_". */
export function planMessageId(planId: string): string {
  return `plan_${planId}`.replace(/-/g, '_');
}
