// Saving a downloaded archive. The desktop shell's native save dialog comes from the chat
// module once it exports it; until then every shell saves through a temporary link. This file
// is the one place that changes when it does.

export const DOWNLOAD_URL_LIFETIME_MS = 60_000;

export async function saveSkillFile(blob: Blob, fileName: string): Promise<void> {
  const url = URL.createObjectURL(blob);
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = fileName;
  anchor.rel = 'noopener';
  anchor.style.display = 'none';
  document.body.append(anchor);
  anchor.click();
  anchor.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
}
