import { createElement, StrictMode } from 'react';

import { loadRemoteRuntimeConfig } from './remoteRuntimeConfig';
import { renderErrorCallbacks } from './renderErrorCallbacks';
import { showStartupFailure } from './startupFailureScreen';

export const MISSING_ROOT_MESSAGE = 'Application root element is missing';

/**
 * The entry sequence. The remote configuration is merged before the configuration module
 * is first evaluated, so appConfig and everything built on it see the merged settings.
 */
export async function boot(): Promise<void> {
  try {
    await loadRemoteRuntimeConfig();
    const [{ App }, { appConfig }, { applyFavicon }, { AppProviders }, { createRoot }] = await Promise.all([
      import('../app/App'),
      import('../config'),
      import('./favicon'),
      import('../app/providers'),
      import('react-dom/client'),
    ]);
    applyFavicon(appConfig.faviconHref);
    document.title = appConfig.appName;

    const rootElement = document.getElementById('root');
    if (!rootElement) throw new Error(MISSING_ROOT_MESSAGE);
    createRoot(rootElement, renderErrorCallbacks).render(
      createElement(StrictMode, null, createElement(AppProviders, null, createElement(App))),
    );
    // The interface font's rules (hundreds of unicode-range faces) stay off the critical
    // path: text draws at once in the fallback fonts and swaps when the faces arrive.
    void import('../theme/fonts.css').catch(() => undefined);
  } catch (error) {
    showStartupFailure(error);
  }
}
