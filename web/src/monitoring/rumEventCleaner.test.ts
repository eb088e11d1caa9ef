import { describe, expect, it } from 'vitest';

import { cleanRumEvent, redactText } from './rumEventCleaner';

describe('redactText', () => {
  it.each([
    ['failed at https://api.test/x?idCode=abc#frag then token=s3cret', 'failed at https://api.test/x then token=[REDACTED]'],
    ['Authorization: Bearer eyJhbGciOi.x.y', 'Authorization=[REDACTED] [REDACTED]'],
    ['sent Bearer eyJhbGciOi.x.y', 'sent Bearer [REDACTED]'],
    ['authorization=abc', 'authorization=[REDACTED]'],
    ['sessionScope: "loopback:ws-1", deployment_id=7', 'sessionScope=[REDACTED], deployment_id=[REDACTED]'],
    ['id_code=1&consoleApi=https://c.test', 'id_code=[REDACTED]&consoleApi=[REDACTED]'],
    ['nothing secret here', 'nothing secret here'],
  ])('%s', (text, expected) => {
    expect(redactText(text)).toBe(expected);
  });
});

describe('cleanRumEvent', () => {
  it('cuts queries from view addresses and redacts errors and action targets', () => {
    expect(
      cleanRumEvent({
        type: 'error',
        view: { url: 'https://app.test/agents', referrer: 'https://src.test/?idCode=x' },
        error: { message: 'boom token=abc', stack: 'at https://app.test/a.js?v=1:1', resource: { url: 'https://api.test/r?q=1' } },
      }),
    ).toEqual({
      type: 'error',
      view: { url: 'https://app.test/agents', referrer: 'https://src.test/' },
      error: { message: 'boom token=[REDACTED]', stack: 'at https://app.test/a.js', resource: { url: 'https://api.test/r' } },
    });
    expect(cleanRumEvent({ type: 'action', action: { type: 'click', target: { name: 'marker-123' } } })?.action?.target?.name).toBe('[REDACTED]');
    expect(cleanRumEvent({ type: 'view', view: { url: 'https://app.test/agents?idCode=1' } })?.view?.url).toBe('https://app.test/agents');
  });

  it.each([
    ['a credentials resource', { type: 'resource', resource: { url: 'https://api.test/api/v1/sessions/s1/credentials' } }, undefined],
    ['a sign-in resource', { type: 'resource', resource: { url: 'https://api.test/api/v1/auth/token' } }, undefined],
    ['a resource with a query', { type: 'resource', resource: { url: 'https://api.test/api/v1/agents?page=1' } }, undefined],
    ['an ungrouped identifier', { type: 'resource', resource: { url: 'https://api.test/api/v1/agents/a1b2' } }, '/api/v1/agents/?'],
    ['a non-view event whose view still has a query', { type: 'action', view: { name: 'https://app.test/x?token=1' } }, undefined],
    ['an unknown type', { type: 'telemetry' }, undefined],
  ])('drops %s', (_name, event, grouped) => {
    expect(cleanRumEvent(event, grouped)).toBeNull();
  });

  it.each([
    ['a static asset', { type: 'resource', resource: { url: 'https://app.test/assets/index-Ab12.js' } }, '/assets/index-?.js'],
    ['a versioned path', { type: 'resource', resource: { url: 'https://api.test/api/v1/agents' } }, '/api/v1/agents'],
    ['a long task', { type: 'long_task' }, undefined],
    ['an error on a page address with a query', { type: 'error', view: { url: 'https://app.test/a?sessionScope=x' }, error: { message: 'x' } }, undefined],
  ])('keeps %s', (_name, event, grouped) => {
    expect(cleanRumEvent(event, grouped)).not.toBeNull();
  });
});
