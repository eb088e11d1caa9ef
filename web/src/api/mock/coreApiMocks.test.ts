import { describe, expect, it } from 'vitest';

import { MOCK_AUTH_TOKEN } from '../../session/gate/bootstrapRun';
import { resolvesToMock } from '../dispatcher';
import * as operations from '../operations';
import { SESSION_MODEL_OPERATION_ID } from '../operations';
import { MOCK_SESSION_TOKEN } from './areas/accountMocks';
import { createCoreApiMocks } from './coreApiMocks';
import { MOCKED_OPERATION_IDS } from './mockOperationIds';
import { setUpMockBackend } from './testing/setUpMockBackend';

type Operation = ((...args: unknown[]) => unknown) & { operationId: string | null; method: string; path: string };
const catalogue = (Object.entries(operations) as [string, unknown][]).filter(
  (entry): entry is [string, Operation] => typeof entry[1] === 'function' && 'operationId' in entry[1] && (entry[1] as Operation).operationId !== null,
);

// Sample values for the path parameters: the agents are the in-page backend's own.
const PATH_SAMPLES: Record<string, string> = { agent_uuid: 'agt_mock_001', platform: 'feishu', account_uuid: 'account_feishu_001', binding_uuid: 'binding_001' };

function argsOf(op: Operation): unknown[] {
  const names = [...op.path.matchAll(/\{([^}]+)\}/g)].map((match) => match[1]!);
  const input = op.method === 'GET' || op.method === 'DELETE' ? { page: 1, page_size: 5 } : {};
  if (names.length === 0) return [input];
  return [Object.fromEntries(names.map((name) => [name, PATH_SAMPLES[name] ?? `${name}_1`])), input];
}

describe('the in-page backend', () => {
  it('announces exactly the operations it has handlers for', () => {
    const handlers = Object.keys(createCoreApiMocks());
    expect(new Set(MOCKED_OPERATION_IDS).size).toBe(MOCKED_OPERATION_IDS.length);
    expect([...MOCKED_OPERATION_IDS].sort()).toEqual(handlers.sort());
  });

  it('answers every catalogue operation that has an id', () => {
    const missing = catalogue.map(([, op]) => op.operationId!).filter((id) => !MOCKED_OPERATION_IDS.includes(id));
    expect(missing).toEqual([]);
  });

  it('signs in with the token the sign-in gate uses while the switch is on', () => {
    expect(MOCK_SESSION_TOKEN).toBe(MOCK_AUTH_TOKEN);
  });
});

describe('every catalogue operation with the switch on', () => {
  setUpMockBackend();

  it('lets the chat keep a session model change to itself', () => {
    expect(resolvesToMock(SESSION_MODEL_OPERATION_ID)).toBe(true);
  });

  it.each(catalogue.map(([name, op]) => [name, op] as const))('%s is answered in the page, its reply as the operation reads it', async (_name, op) => {
    const controller = new AbortController();
    const [first, second] = argsOf(op);
    const options = { signal: controller.signal, showErrorToast: false };
    const reply = op.path.includes('{') ? op(first, second, options) : op(first, options);
    if (reply && typeof (reply as AsyncIterable<unknown>)[Symbol.asyncIterator] === 'function') {
      const iterator = (reply as AsyncIterable<unknown>)[Symbol.asyncIterator]();
      const event = await iterator.next();
      expect(event.value).toMatchObject({});
      controller.abort();
      await expect(iterator.next()).resolves.toMatchObject({ done: true });
    } else {
      await expect(reply).resolves.not.toBeUndefined();
    }
  });
});
