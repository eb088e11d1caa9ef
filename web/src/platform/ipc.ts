// Typed access to the desktop shell's command channel. The shell installs the bridge
// (`window.__KEPH_IPC__`) before any page script runs; in an ordinary browser it is absent
// and every caller must treat the desktop as unavailable.

export type IpcArgs = Record<string, unknown>;
export type Unlisten = () => Promise<void>;

export interface DesktopIpc {
  invoke(name: string, args?: IpcArgs): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
  emit(event: string, payload?: unknown): Promise<void>;
}

interface IpcHost {
  __KEPH_IPC__?: DesktopIpc;
}

export function getDesktopIpc(): DesktopIpc | undefined {
  if (typeof window === 'undefined') return undefined;
  return (window as unknown as IpcHost).__KEPH_IPC__;
}

export class DesktopUnavailableError extends Error {
  constructor(command: string) {
    super(`Desktop command "${command}" is unavailable outside the desktop shell`);
    this.name = 'DesktopUnavailableError';
  }
}

export async function invoke<T = unknown>(name: string, args?: IpcArgs): Promise<T> {
  const ipc = getDesktopIpc();
  if (!ipc) throw new DesktopUnavailableError(name);
  return (await ipc.invoke(name, args)) as T;
}

export async function listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten> {
  const ipc = getDesktopIpc();
  if (!ipc) return async () => {};
  return ipc.listen(event, handler);
}

/** Bytes cross the channel as base64 inside the JSON. */
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(binary);
}

export function base64ToBytes(text: string): Uint8Array {
  const binary = atob(text);
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) out[i] = binary.charCodeAt(i);
  return out;
}
