// The page's side of self-update: ask the updater facility for a newer version, download and
// install it with progress, then restart the program.
import '../../http/schemaPolicy';
import { z } from 'zod';

import { isDesktopAppShell } from '../../platform/appShell';
import { invoke, listen } from '../../platform/ipc';

export const DESKTOP_UPDATE_CHECK_EVENT = 'vorn-front:desktop-update-check';
const PROGRESS_EVENT = 'updater://download-progress';

const optionalText = z
  .unknown()
  .transform((value) => (typeof value === 'string' && value.trim() !== '' ? value.trim() : null));

const updateRecordSchema = z.object({
  rid: z.number(),
  version: z.string(),
  currentVersion: optionalText,
  body: optionalText,
  date: optionalText,
});

/** The updater's handle of an available update. */
export type DesktopUpdate = z.infer<typeof updateRecordSchema>;

export interface UpdateInfo {
  version: string;
  currentVersion: string | null;
  body: string | null;
  date: string | null;
}

export type DesktopUpdateCheckResult =
  | { status: 'unsupported' }
  | { status: 'not-available' }
  | { status: 'available'; update: DesktopUpdate; updateInfo: UpdateInfo };

export interface DownloadProgress {
  contentLength: number | null;
  downloaded: number;
}

/** Asks the updater whether a newer version is published. Errors propagate. */
export async function checkDesktopUpdate(): Promise<DesktopUpdateCheckResult> {
  if (!isDesktopAppShell()) return { status: 'unsupported' };
  const answer = await invoke('updater.check');
  if (answer === null || answer === undefined) return { status: 'not-available' };
  const update = updateRecordSchema.parse(answer);
  const { version, currentVersion, body, date } = update;
  return { status: 'available', update, updateInfo: { version, currentVersion, body, date } };
}

const finite = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

/** The progress after one updater event; null for events that do not count. */
export function nextDownloadProgress(progress: DownloadProgress, event: unknown): DownloadProgress | null {
  if (typeof event !== 'object' || event === null) return null;
  const { event: name, data } = event as { event?: unknown; data?: unknown };
  const fields = (typeof data === 'object' && data !== null ? data : {}) as Record<string, unknown>;
  switch (name) {
    case 'Started':
      return { contentLength: finite(fields.contentLength), downloaded: 0 };
    case 'Progress':
      return { ...progress, downloaded: progress.downloaded + (finite(fields.chunkLength) ?? 0) };
    case 'Finished':
      return { ...progress };
    default:
      return null;
  }
}

/** The downloaded share in whole percent, capped at 100; null while the total is unknown. */
export function downloadPercent(progress: DownloadProgress | null): number | null {
  if (!progress || progress.contentLength === null || progress.contentLength <= 0) return null;
  return Math.min(100, Math.round((progress.downloaded / progress.contentLength) * 100));
}

/**
 * Downloads and installs the update, reporting progress, then restarts the program. Where
 * installing ends the program itself (Windows), the restart is never reached.
 */
export async function installDesktopUpdate(
  update: DesktopUpdate,
  onProgress: (progress: DownloadProgress) => void,
): Promise<void> {
  let progress: DownloadProgress = { contentLength: null, downloaded: 0 };
  const unlisten = await listen(PROGRESS_EVENT, (payload) => {
    if (typeof payload === 'object' && payload !== null && 'rid' in payload && payload.rid !== update.rid) return;
    const next = nextDownloadProgress(progress, payload);
    if (!next) return;
    progress = next;
    onProgress({ ...progress });
  });
  try {
    await invoke('updater.download_and_install', { rid: update.rid });
  } finally {
    await unlisten().catch(() => undefined);
  }
  await invoke('process.restart');
}

/** Asks the update dialog for a manual check (the settings centre's button). */
export function requestDesktopUpdateCheck(): void {
  if (typeof window === 'undefined' || typeof window.dispatchEvent !== 'function') return;
  window.dispatchEvent(new CustomEvent(DESKTOP_UPDATE_CHECK_EVENT));
}

export function onDesktopUpdateCheckRequested(handler: () => void): () => void {
  if (typeof window === 'undefined' || typeof window.addEventListener !== 'function') return () => undefined;
  window.addEventListener(DESKTOP_UPDATE_CHECK_EVENT, handler);
  return () => window.removeEventListener(DESKTOP_UPDATE_CHECK_EVENT, handler);
}
