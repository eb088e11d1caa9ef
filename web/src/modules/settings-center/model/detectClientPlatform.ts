import type { ClientPlatform } from './clientRelease';

interface UserAgentData {
  mobile?: boolean;
  getHighEntropyValues?: (hints: string[]) => Promise<{ platform?: string; architecture?: string; bitness?: string }>;
}

export interface PlatformProbe {
  userAgent: string;
  userAgentData?: UserAgentData;
}

const MOBILE = /android|iphone|ipad|mobile/i;

/** The user's platform when it is one the desktop client supports, else null. */
export async function detectClientPlatform(probe: PlatformProbe = navigator as unknown as PlatformProbe): Promise<ClientPlatform | null> {
  const data = probe.userAgentData;
  if (data?.mobile === true || MOBILE.test(probe.userAgent)) return null;
  if (data && typeof data.getHighEntropyValues === 'function') {
    try {
      const values = await data.getHighEntropyValues(['architecture', 'bitness']);
      if (values.platform === 'macOS' && values.architecture === 'arm' && values.bitness === '64') return 'macos';
      if (values.platform === 'Windows' && values.architecture === 'x86' && values.bitness === '64') return 'windows';
      return null;
    } catch {
      return null;
    }
  }
  if (probe.userAgent.includes('Windows NT') && (probe.userAgent.includes('Win64; x64') || probe.userAgent.includes('WOW64'))) return 'windows';
  return null;
}
