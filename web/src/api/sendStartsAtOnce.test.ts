import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { configureHttpClient, resetHttpClientSettings } from '../http/settings';
import { jsonReply, stubFetch } from '../http/testSupport';
import { resetTransportForTests } from '../http/transport';
import { clearApiOperationMode, setApiOperationMode, withRealOperations } from './dispatcher';
import { sendSessionMessage } from './operations/sessions';

// A message sent from a key press must leave in that task: renders the press queued run as
// microtasks, and an await on the way would put the request behind them.
describe('a real operation', () => {
  beforeEach(() => configureHttpClient({ getApiBaseUrl: () => 'https://api.example.com', isDesktopShell: () => false }));
  afterEach(() => {
    vi.unstubAllGlobals();
    resetHttpClientSettings();
    resetTransportForTests();
    clearApiOperationMode('sendSessionMessage');
  });

  it.each([
    ['called directly', () => sendSessionMessage({ session_uuid: 's1' }, { text: 'hi' })],
    ['forced to the backend', () => withRealOperations(['sendSessionMessage'], () => sendSessionMessage({ session_uuid: 's1' }, { text: 'hi' }))],
  ])('starts its request before the caller yields (%s)', async (_name, send) => {
    const calls = stubFetch(() => jsonReply(200, { success: true, code: 0, content: { message_uuid: 'm1' } }));
    const reply = send();
    expect(calls).toHaveLength(1);
    await reply;
  });

  it('still waits for a mock when the operation asks for one', async () => {
    setApiOperationMode('sendSessionMessage', 'mock');
    const calls = stubFetch(() => jsonReply(200, { success: true, code: 0, content: {} }));
    const reply = sendSessionMessage({ session_uuid: 's1' }, { text: 'hi' }).catch(() => undefined);
    expect(calls).toHaveLength(0);
    await reply;
    expect(calls).toHaveLength(1);
  });
});
