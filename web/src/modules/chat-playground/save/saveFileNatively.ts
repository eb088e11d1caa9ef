import { bytesToBase64, invoke, isDesktopAppShell } from '../../../platform';
import { toast } from '../../../ui';
import { safeDownloadName } from './safe-download-name';

/** Bytes per write: large files cross the command channel in pieces, never whole. */
export const SAVE_PIECE_BYTES = 1024 * 1024;

/**
 * Saves a file through the desktop shell's save dialog. True when the file was written or the
 * user cancelled the dialog; false when it could not be saved natively (outside the desktop
 * shell, or on any failure), so the caller may fall back to a browser download.
 */
export async function saveFileNatively(blob: Blob, fileName: string): Promise<boolean> {
  if (!isDesktopAppShell()) return false;
  try {
    const name = safeDownloadName(fileName);
    const chosen = await invoke<unknown>('dialog.save', { defaultPath: name, title: name, canCreateDirectories: true });
    if (chosen === null || chosen === undefined) return true;
    if (typeof chosen !== 'string' || !chosen) return false;
    const size = blob.size;
    let offset = 0;
    do {
      const piece = new Uint8Array(await blob.slice(offset, offset + SAVE_PIECE_BYTES).arrayBuffer());
      await invoke('fs.write_file', { path: chosen, data: bytesToBase64(piece), options: { append: offset > 0, create: true } });
      offset += piece.length;
      if (piece.length === 0) break;
    } while (offset < size);
    return true;
  } catch {
    return false;
  }
}

/** How long a download's object URL stays valid after the click. */
export const DOWNLOAD_URL_LIFETIME_MS = 60_000;

/** Starts a browser download; returns the object URL for the caller to revoke later. */
export function downloadViaAnchor(blob: Blob, fileName: string): string {
  const url = URL.createObjectURL(blob);
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = safeDownloadName(fileName);
  anchor.rel = 'noopener';
  anchor.hidden = true;
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  return url;
}

/**
 * Saves through the desktop shell's dialog, else starts a browser download whose URL is revoked
 * after a minute; false when neither worked. The desktop window has no download handler, so a
 * failed native save is reported instead of falling back to a download that would go nowhere.
 */
export async function trySaveOrDownload(blob: Blob, fileName: string): Promise<boolean> {
  if (await saveFileNatively(blob, fileName)) return true;
  if (isDesktopAppShell()) return false;
  try {
    const url = downloadViaAnchor(blob, fileName);
    setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
    return true;
  } catch {
    return false;
  }
}

/** `trySaveOrDownload`, telling the reader when the file could not be saved. */
export async function saveOrDownload(blob: Blob, fileName: string, failureText: string): Promise<void> {
  if (!(await trySaveOrDownload(blob, fileName))) toast.error(failureText);
}
