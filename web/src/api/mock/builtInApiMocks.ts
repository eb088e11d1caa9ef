// Hands the dispatcher the way to fetch the in-page backend. The handlers stay out of the start
// of the page: they arrive when a call first wants them, and with the mock switch on they start
// loading as soon as the sign-in gate sets up requests.
import { installApiMockHandlers, isApiMockEnabled, setApiMockInstaller } from '../dispatcher';

export function enableBuiltInApiMocks(): Promise<void> {
  setApiMockInstaller(async () => (await import('./installApiMocks')).installApiMocks());
  return isApiMockEnabled() ? installApiMockHandlers() : Promise.resolve();
}
