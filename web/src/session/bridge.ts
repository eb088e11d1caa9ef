import { invoke } from '../platform/ipc';

export async function openExternal(url: string): Promise<boolean> {
  try {
    await invoke('opener.open_url', { url });
    return true;
  } catch {
    return false;
  }
}

export const AUTH_CALLBACK_URL = 'vorn://auth/callback';
