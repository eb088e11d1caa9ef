/**
 * The runtime configuration of a web-shell UI served against the loopback backend: English by
 * default, no remote configuration, and a sign-in source whose console signs in at once and sends
 * the browser back to the agent list.
 */
export function signedInWebUiConfig(backendUrl: string, uiUrl: string): Record<string, string> {
  return {
    VITE_APP_SHELL: 'web',
    VITE_API_BASE_URL: backendUrl,
    VITE_DEFAULT_LOCALE: 'en-US',
    VITE_DEFAULT_SOURCE_URL: `${backendUrl}/sso/handoff?${new URLSearchParams({ client: 'vorn', reason: 'missing_session', returnUrl: `${uiUrl}/agents` })}`,
    VITE_REMOTE_CONFIG_URL: `${backendUrl}/no-remote-config.json`,
  };
}
