import { describe, expect, it } from 'vitest';

import { keepsPolling } from './useAgentStatusEntry';

const entry = (availability: string, maintenance = false) => ({ agentUuid: 'a', availability, maintenance, updatedAt: '' });

describe('keepsPolling', () => {
  it.each([
    [null, true],
    [entry('idle'), false],
    [entry('busy'), false],
    [entry('payment_failed'), false],
    [entry('idle', true), true],
    [entry('offline'), true],
    [entry('creating'), true],
  ])('%j: %s', (value, expected) => {
    expect(keepsPolling(value)).toBe(expected);
  });
});
