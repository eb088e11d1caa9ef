import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { configureHttpClient } from '../../http';
import { resetHttpClientSettings } from '../../http/settings';
import { jsonReply, stubFetch } from '../../http/testSupport';
import { fetchCurrentUser, sendSessionMessage } from '../operations';
import {
  approvalModeReply,
  currentUserSchema,
  exchangeAuthTokenReply,
  pageReply,
  sendMessageReply,
  sessionDetailReply,
  uploadSessionAssetReply,
} from '.';

beforeEach(() => configureHttpClient({ getApiBaseUrl: () => '', isDesktopShell: () => false }));
afterEach(() => {
  vi.unstubAllGlobals();
  resetHttpClientSettings();
});

const MALFORMED = [null, undefined, 'x', 7, true, [], [{ token: 't' }]];

describe('reply schemas read malformed replies as absent', () => {
  it.each([
    ['exchange', exchangeAuthTokenReply],
    ['approval mode', approvalModeReply],
    ['sent message', sendMessageReply],
    ['session detail', sessionDetailReply],
    ['upload', uploadSessionAssetReply],
    ['page', pageReply],
  ] as const)('%s: a reply that is no object is an empty record', (_name, schema) => {
    for (const reply of MALFORMED) expect(schema.parse(reply), String(reply)).toEqual({});
  });

  it.each([
    [exchangeAuthTokenReply, { token: 5 }, {}],
    [exchangeAuthTokenReply, { token: 't', extra: 1 }, { token: 't', extra: 1 }],
    [approvalModeReply, { approval_mode: ['auto'] }, {}],
    [sendMessageReply, { message_uuid: 1, reply_runs: { id: 'r' } }, {}],
    [sendMessageReply, { message_uuid: 'm', reply_runs: [{ id: 'r' }, 'x', null, [1]] }, { message_uuid: 'm', reply_runs: [{ id: 'r' }] }],
    [uploadSessionAssetReply, { attachment: 'a' }, {}],
    [pageReply, { data: 'rows', pageInfo: { totalCount: '3', pageSize: 10, pageIndex: Infinity } }, { pageInfo: { pageSize: 10 } }],
    [pageReply, { items: [{ uuid: 'a' }, 2] }, { items: [{ uuid: 'a' }] }],
  ] as const)('fields of the wrong type are absent: %#', (schema, reply, expected) => {
    expect(JSON.parse(JSON.stringify(schema.parse(reply)))).toEqual(expected);
  });

  // Copying a "__proto__" key by assignment would hand the record a prototype of the sender's
  // choosing, and fields the schema found absent would be read from it.
  it.each([
    ['exchange', exchangeAuthTokenReply, '{"__proto__": {"token": {"not": "text"}}}', 'token'],
    ['sent message', sendMessageReply, '{"__proto__": {"message_uuid": ["m"]}}', 'message_uuid'],
    ['page', pageReply, '{"__proto__": {"data": "rows"}}', 'data'],
    ['current user', currentUserSchema, '{"__proto__": {"siteInfo": {"site_code": 1}}}', 'siteInfo'],
  ] as const)('%s: a "__proto__" key smuggles nothing past the schema', (_name, schema, json, field) => {
    const parsed = schema.parse(JSON.parse(json)) as Record<string, unknown>;
    expect(Object.getPrototypeOf(parsed)).toBe(Object.prototype);
    expect(parsed[field]).toBeUndefined();
  });

  it('the current user keeps what it can read and fails only when it is no object at all', () => {
    const user = currentUserSchema.parse({ accountInfo: 'acc', roles: ['owner', 1], siteInfo: { site_code: 3, console: 'https://c' } });
    expect(user.accountInfo).toBeUndefined();
    expect(user.roles).toEqual(['owner']);
    expect(user.siteInfo).toEqual({ site_code: undefined, console: 'https://c' });
    expect(() => currentUserSchema.parse('x')).toThrow();
  });
});

describe('operations check their reply where it enters', () => {
  function answer(content: unknown) {
    stubFetch(() => jsonReply(200, { success: true, code: 0, message: '', errorCode: '', traceId: '', content }));
  }

  it('a malformed send reply reaches the engine as an empty record', async () => {
    answer('accepted');
    await expect(sendSessionMessage({ session_uuid: 's' }, { text: 'hi' })).resolves.toEqual({});
  });

  it('a current user that is no object fails the call instead of reaching the store', async () => {
    answer(['not', 'a', 'user']);
    await expect(fetchCurrentUser({}, { showErrorToast: false })).rejects.toThrow();
  });
});
