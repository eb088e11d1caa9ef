/** Hands a downloaded file to the browser's save flow. */
export function saveBlob(blob: Blob, name: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.rel = 'noopener';
  link.click();
  // Object URLs made for downloads go after a minute.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
