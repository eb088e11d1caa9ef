import { useCallback, useEffect, useState } from 'react';

import { appConfig, BUILTIN_RELEASE_HOST, readSetting } from '../../../config';
import { loadClientRelease, RELEASE_LOAD_TIMEOUT_MS, type ClientDownload, type ClientPlatform } from '../model/clientRelease';
import { isLoopbackOrigin } from '../model/installCommand';

export type ClientReleaseState = { status: 'loading' } | { status: 'ready'; download: ClientDownload } | { status: 'error' };

// The test deployment is the build whose own release host is on loopback; only there may the
// browser tests point the page at their loopback release host.
const TEST_DEPLOYMENT = isLoopbackOrigin(BUILTIN_RELEASE_HOST);

function clientReleaseHost(): string {
  const override = TEST_DEPLOYMENT ? readSetting('VITE_TEST_RELEASE_HOST') : undefined;
  return override && isLoopbackOrigin(override) ? override : BUILTIN_RELEASE_HOST;
}

export function useClientRelease(platform: ClientPlatform): { state: ClientReleaseState; retry: () => void } {
  const international = appConfig.isCorvantaPlatform;
  const [attempt, setAttempt] = useState(0);
  const [result, setResult] = useState<{ attempt: number; state: ClientReleaseState } | null>(null);

  useEffect(() => {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), RELEASE_LOAD_TIMEOUT_MS);
    let left = false;
    loadClientRelease(platform, {
      releaseHost: clientReleaseHost(),
      brandFolder: international ? 'jaxo' : 'keph',
      testDeployment: TEST_DEPLOYMENT,
      signal: controller.signal,
    })
      .then(
        (download) => !left && setResult({ attempt, state: { status: 'ready', download } }),
        // A time-out is a failure like any other; a load the panel left is dropped.
        () => !left && setResult({ attempt, state: { status: 'error' } }),
      )
      .finally(() => clearTimeout(timer));
    return () => {
      left = true;
      clearTimeout(timer);
      controller.abort();
    };
  }, [platform, international, attempt]);

  const retry = useCallback(() => setAttempt((value) => value + 1), []);
  return { state: result?.attempt === attempt ? result.state : { status: 'loading' }, retry };
}
