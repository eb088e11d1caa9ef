import { utf8Length } from './validateAuthField';

export const DEVICE_ID_KEY = 'vorn-native-auth-device';

/** This browser's device id for the sign-in service: made once, remade when missing or oversized. */
export function nativeAuthDeviceId(): string {
  let stored: string | null = null;
  try {
    stored = window.localStorage.getItem(DEVICE_ID_KEY);
  } catch {
    stored = null;
  }
  if (stored && utf8Length(stored) <= 256) return stored;
  const id = crypto.randomUUID();
  try {
    window.localStorage.setItem(DEVICE_ID_KEY, id);
  } catch {
    // Without storage each page load presents a new device.
  }
  return id;
}
