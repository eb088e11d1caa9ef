// Announces the in-page backend to the dispatcher. Its handlers are a chunk of their own: with
// the switch off nothing loads unless an operation is set to mode "mock"; with it on they load
// before the first call goes out.
import { isApiMockEnabled, preloadApiMocks, registerLazyApiMocks } from '../dispatcher';
import { MOCKED_OPERATION_IDS } from './mockOperationIds';

export function installApiMocks(): Promise<void> {
  registerLazyApiMocks(MOCKED_OPERATION_IDS, async () => (await import('./coreApiMocks')).createCoreApiMocks());
  return isApiMockEnabled() ? preloadApiMocks() : Promise.resolve();
}
