// Hands the dispatcher the way to fetch the in-page backend. The handlers stay out of the start
// of the page: they arrive only when a call wants them, or before the first call when the mock
// switch is on.
import { installApiMockHandlers, isApiMockEnabled, setApiMockInstaller } from '../dispatcher';

export function enableBuiltInApiMocks(): Promise<void> {
  setApiMockInstaller(async () => (await import('./installApiMocks')).installApiMocks());
  return isApiMockEnabled() ? installApiMockHandlers() : Promise.resolve();
}
