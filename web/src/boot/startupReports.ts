import { getDesktopIpc } from '../platform/ipc';

// These work before appConfig exists: a failing boot may have failed while computing it.

export function hasDesktopShellBridge(): boolean {
  try {
    return getDesktopIpc() !== undefined;
  } catch {
    return false;
  }
}

/** Any answer but the boolean false counts as true; a missing bridge or a rejection as false. */
export async function invokeShellCommand(command: string, args?: Record<string, unknown>): Promise<boolean> {
  let ipc;
  try {
    ipc = getDesktopIpc();
  } catch {
    return false;
  }
  if (!ipc) return false;
  try {
    const answer = args === undefined ? await ipc.invoke(command) : await ipc.invoke(command, args);
    return answer !== false;
  } catch {
    return false;
  }
}

export function reportFrontendReady(): Promise<boolean> {
  return invokeShellCommand('report_frontend_ready');
}

export function startupFailureMessage(value: unknown): string {
  if (value instanceof Error) return `${value.name}: ${value.message}`;
  if (typeof value === 'string') return value;
  return 'Unknown startup failure';
}

export function startupDiagnostics(value: unknown, path: string, now: Date): string {
  const name = value instanceof Error ? value.name : 'Error';
  const message =
    value instanceof Error ? value.message : typeof value === 'string' ? value : 'Unknown startup failure';
  return [`name: ${name}`, `message: ${message}`, `path: ${path || '/'}`, `timestamp: ${now.toISOString()}`].join('\n');
}
