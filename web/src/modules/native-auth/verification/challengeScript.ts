// The challenge service's script, loaded at most once per page. Its address is fixed when the
// web UI is built (the published service, or the loopback stand-in of the test deployment).

export interface ChallengeRenderOptions {
  sitekey: string;
  callback: (token: string) => void;
  'expired-callback': () => void;
  'error-callback': () => void;
}

export interface ChallengeApi {
  render(container: HTMLElement, options: ChallengeRenderOptions): string | undefined;
  remove(widgetId: string): void;
}

declare global {
  interface Window {
    turnstile?: ChallengeApi;
  }
}

export const CHALLENGE_SCRIPT_ADDRESS: string =
  typeof __KEPH_CHALLENGE_SCRIPT__ === 'string' ? __KEPH_CHALLENGE_SCRIPT__ : 'https://challenges.cloudflare.com/turnstile/v0/api.js';

export const CHALLENGE_UNAVAILABLE = 'Challenge unavailable';

let shared: Promise<ChallengeApi> | null = null;

function challengeScriptUrl(): string {
  const url = new URL(CHALLENGE_SCRIPT_ADDRESS);
  url.searchParams.set('render', 'explicit');
  return url.href;
}

/** The challenge object, loading its script once; a failed load is forgotten so the next widget retries. */
export function loadChallengeScript(): Promise<ChallengeApi> {
  if (window.turnstile) return Promise.resolve(window.turnstile);
  shared ??= new Promise<ChallengeApi>((resolve, reject) => {
    const script = document.createElement('script');
    script.src = challengeScriptUrl();
    script.async = true;
    const failed = () => {
      script.remove();
      shared = null;
      reject(new Error(CHALLENGE_UNAVAILABLE));
    };
    script.addEventListener('load', () => (window.turnstile ? resolve(window.turnstile) : failed()));
    script.addEventListener('error', failed);
    document.head.appendChild(script);
  });
  return shared;
}
