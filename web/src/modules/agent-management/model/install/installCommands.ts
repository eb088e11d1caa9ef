// The commands that install a self-hosted runtime. Every value is checked before it reaches a
// shell: a control character gives no command at all, and anything outside the plain set is
// single-quoted, so no value can change what the command does.

export interface InstallCommandValues {
  installUrl: string;
  agentUuid: string;
  apiKey: string;
  endpoint: string;
}

const SAFE_VALUE = /^[A-Za-z0-9._:/@%+=,-]+$/;
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f]/;

/** Single quotes around the value; a quote inside is written '"'"'. */
export function shellQuote(value: string): string {
  return `'${value.replaceAll("'", `'"'"'`)}'`;
}

function hostWord(value: string): string {
  return SAFE_VALUE.test(value) ? value : shellQuote(value);
}

/** The service address the runtime connects to: absolute as configured, one trailing "/" removed. */
export function installEndpointOf(apiBaseUrl: string, pageOrigin: string): string {
  const base = apiBaseUrl.trim();
  let url: string;
  if (/^https?:\/\//i.test(base)) url = base;
  else {
    try {
      url = new URL(base || '/', pageOrigin).href;
    } catch {
      return '';
    }
  }
  return url.endsWith('/') ? url.slice(0, -1) : url;
}

function isLoopbackHost(hostname: string): boolean {
  return hostname === 'localhost' || hostname === '127.0.0.1' || hostname === '[::1]';
}

/** Only an https installer is piped into a root shell (http to loopback in test builds). */
export function acceptedInstallUrl(installUrl: string, allowLoopbackHttp: boolean): boolean {
  try {
    const url = new URL(installUrl);
    return url.protocol === 'https:' || (allowLoopbackHttp && url.protocol === 'http:' && isLoopbackHost(url.hostname));
  } catch {
    return false;
  }
}

export function hostInstallCommand(values: InstallCommandValues, { allowLoopbackHttp = false }: { allowLoopbackHttp?: boolean } = {}): string {
  const { installUrl, agentUuid, apiKey, endpoint } = values;
  if (!installUrl || !agentUuid || !apiKey || !endpoint) return '';
  if ([installUrl, agentUuid, apiKey, endpoint].some((value) => CONTROL.test(value))) return '';
  if (!acceptedInstallUrl(installUrl, allowLoopbackHttp)) return '';
  return [
    `curl -fsSL ${hostWord(installUrl)} | sudo bash -s -- \\`,
    `  --agent-id ${hostWord(agentUuid)} \\`,
    `  --agent-api-key ${hostWord(apiKey)} \\`,
    `  --vorn-endpoint ${hostWord(endpoint)}`,
  ].join('\n');
}

export function containerInstallCommand(values: Omit<InstallCommandValues, 'installUrl'>): string {
  const { agentUuid, apiKey, endpoint } = values;
  if (!agentUuid || !apiKey || !endpoint) return '';
  if ([agentUuid, apiKey, endpoint].some((value) => CONTROL.test(value))) return '';
  return [`export VORN_WS_URL=${shellQuote(endpoint)}`, `export AGENT_ID=${shellQuote(agentUuid)}`, `export AGENT_API_KEY=${shellQuote(apiKey)}`].join('\n');
}

export const MASKED_API_KEY = '••••••••';
