import { afterEach, describe, expect, it, vi } from 'vitest';

import { resetApiDispatcherForTests } from '../../api/dispatcher';
import { configureHttpClient } from '../../http';
import { resetHttpClientSettings } from '../../http/settings';
import { jsonReply, stubFetch } from '../../http/testSupport';
import { encodeInstallConfig } from './model/install/installDocument';
import { DEFAULT_MODEL_ACCESS } from './model/install/modelAccess';
import { loadByokSettings } from './runtimeApi';

afterEach(() => {
  resetApiDispatcherForTests();
  resetHttpClientSettings();
  vi.unstubAllGlobals();
});

describe('loadByokSettings', () => {
  // The byok operations always reach the network: answer them through fetch.
  function serve(routes: Record<string, unknown>): void {
    configureHttpClient({ getApiBaseUrl: () => 'https://api.example.com', isDesktopShell: () => false });
    stubFetch((call) => jsonReply(200, { success: true, code: 200, message: 'ok', content: routes[new URL(call.url).pathname], errorCode: '', traceId: 't' }));
  }

  it('nothing saved while the catalogue reports custom models: the draft is in custom mode and missing', async () => {
    serve({ '/api/v1/agents/a/byok/install-config': { revision: 0, config_base64: null }, '/api/v1/agents/a/model-catalog': { source: 'byok' } });
    expect(await loadByokSettings('a')).toEqual({ revision: 0, draft: { ...DEFAULT_MODEL_ACCESS, mode: 'byok' }, missing: true });
  });

  it('a saved document decodes; one that does not is a load failure', async () => {
    const form = { ...DEFAULT_MODEL_ACCESS, mode: 'byok' as const, endpoints: 'https://e.test:2379', password: 'p' };
    serve({ '/api/v1/agents/a/byok/install-config': { revision: 4, config_base64: encodeInstallConfig(form) } });
    expect((await loadByokSettings('a')).draft).toEqual(form);
    serve({ '/api/v1/agents/a/byok/install-config': { revision: 4, config_base64: `${encodeInstallConfig(form)}AA==` } });
    await expect(loadByokSettings('a')).rejects.toThrow('Invalid installation configuration');
  });
});
