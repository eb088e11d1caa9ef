import { describe, expect, it } from 'vitest';

import { HttpError } from '../../../http';
import {
  AgentProfileLengthError,
  agentProfileErrorMessage,
  agentProfileViolations,
  assertAgentProfileLength,
  codePointCount,
  isAgentProfileWithinLimit,
} from './agentProfile';

const t = (key: string, options?: Record<string, unknown>) => (options ? `${key} ${JSON.stringify(options)}` : key);

function httpError(errorCode: string | null, data: unknown): HttpError {
  return new HttpError({
    message: 'failed', kind: 'business', status: 200, statusText: null, code: 400, errorCode, backendMessage: null, traceId: null,
    retryAfterSeconds: null, translationKey: null, data, method: 'PUT', url: '/api/v1/agents/a', notify: false,
  });
}

describe('profile limits', () => {
  it.each([
    ['10,000 letters', 'a'.repeat(10_000), true],
    ['10,001 letters', 'a'.repeat(10_001), false],
    ['5,000 emoji (10,000 UTF-16 units)', '😀'.repeat(5_000), true],
    ['5,001 emoji', '😀'.repeat(5_001), true],
    ['10,001 emoji', '😀'.repeat(10_001), false],
    ['a lone surrogate counts once', '\ud800'.repeat(10_000), true],
  ])('%s in the soul text: within the limit %s', (_name, soul, within) => {
    expect(isAgentProfileWithinLimit({ soul, restriction: '' })).toBe(within);
  });

  it('counts code points, not UTF-16 units', () => {
    expect(codePointCount('a😀b')).toBe(3);
    expect(codePointCount('😀'.repeat(5_000))).toBe(5_000);
  });

  it('lists soul before restriction with their counts', () => {
    expect(agentProfileViolations({ soul: 'x'.repeat(10_002), restriction: 'y'.repeat(10_001) })).toEqual([
      { field: 'soul.content', actual_chars: 10_002, max_chars: 10_000 },
      { field: 'restriction.content', actual_chars: 10_001, max_chars: 10_000 },
    ]);
    expect(() => assertAgentProfileLength({ soul: '', restriction: 'y'.repeat(10_001) })).toThrow(AgentProfileLengthError);
  });
});

describe('agentProfileErrorMessage', () => {
  it.each([
    ['a client violation', new AgentProfileLengthError([{ field: 'restriction.content', actual_chars: 10_001, max_chars: 10_000 }]),
      'editor.profileLength.fieldExceeded {"actual":10001,"max":10000,"field":"editor.behaviorTabs.restriction"}'],
    ['the service total', httpError('agent_profile_too_long', { content: { violations: [{ field: 'profile', actual_chars: 20_500, max_chars: 20_000 }] } }),
      'editor.profileLength.totalExceeded {"actual":20500,"max":20000}'],
    ['the first valid service violation', httpError('agent_profile_too_long', { content: { violations: [{ field: 'name' }, { field: 'soul.content', actual_chars: 'many', max_chars: 1 }, { field: 'soul.content', actual_chars: 12, max_chars: 10 }] } }),
      'editor.profileLength.fieldExceeded {"actual":12,"max":10,"field":"editor.behaviorTabs.soul"}'],
    ['no readable violation', httpError('agent_profile_too_long', 'garbage'), 'editor.profileLength.exceeded'],
    ['another service error', httpError('agent_not_found', null), null],
    ['a plain error', new Error('x'), null],
  ])('%s', (_name, error, message) => {
    expect(agentProfileErrorMessage(error, t)).toBe(message);
  });
});
