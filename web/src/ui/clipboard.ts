/**
 * Copies through the document's copy command, replacing the clipboard data in the copy
 * event. Succeeds only when the command reports success and our listener actually ran.
 */
export function copyWithSelectionFallback(text: string, doc: Document = document): boolean {
  if (typeof doc.execCommand !== 'function') return false;
  let ran = false;
  const onCopy = (event: ClipboardEvent) => {
    event.clipboardData?.setData('text/plain', text);
    event.preventDefault();
    ran = true;
  };
  try {
    doc.addEventListener('copy', onCopy, { capture: true, once: true });
    const reported = doc.execCommand('copy');
    return reported && ran;
  } catch {
    return false;
  } finally {
    doc.removeEventListener('copy', onCopy, { capture: true });
  }
}

export async function copyText(text: string): Promise<boolean> {
  const clipboard = typeof navigator === 'undefined' ? undefined : navigator.clipboard;
  const secure = typeof window === 'undefined' || window.isSecureContext !== false;
  if (clipboard?.writeText && secure) {
    try {
      await clipboard.writeText(text);
      return true;
    } catch {
      // Refused (permissions, focus): the copy command may still work.
    }
  }
  try {
    return copyWithSelectionFallback(text);
  } catch {
    return false;
  }
}
