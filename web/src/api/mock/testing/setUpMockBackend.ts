// Test set-up: the global mock switch on, the in-page backend installed fresh, and any request
// that would reach the network failing the test.
import { afterEach, beforeEach, expect, vi } from 'vitest';

import { configureHttpClient } from '../../../http';
import { resetHttpClientSettings } from '../../../http/settings';
import { stubFetch, type FetchCall } from '../../../http/testSupport';
import { configureApiMockSwitch, resetApiDispatcherForTests } from '../../dispatcher';
import { installApiMocks } from '../installApiMocks';

export function setUpMockBackend(): { networkCalls: () => readonly FetchCall[] } {
  let calls: FetchCall[] = [];
  beforeEach(async () => {
    configureHttpClient({ getApiBaseUrl: () => '', isDesktopShell: () => false });
    calls = stubFetch(() => new Error('the network is not part of this test'));
    configureApiMockSwitch(() => true);
    await installApiMocks();
  });
  afterEach(() => {
    expect(calls.map((call) => call.url)).toEqual([]);
    vi.unstubAllGlobals();
    resetHttpClientSettings();
    resetApiDispatcherForTests();
  });
  return { networkCalls: () => calls };
}
