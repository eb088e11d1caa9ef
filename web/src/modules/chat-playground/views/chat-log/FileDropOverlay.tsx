import { useEffect, useState, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';

function carriesFiles(event: DragEvent): boolean {
  return [...(event.dataTransfer?.types ?? [])].includes('Files');
}

/** A panel under an aria-hidden, inert or hidden ancestor (a dialog is over it) takes no drops. */
export function isDropTargetHidden(element: Element | null): boolean {
  for (let node = element; node; node = node.parentElement) {
    if (node.getAttribute('aria-hidden') === 'true' || node.hasAttribute('inert') || node.hasAttribute('hidden')) return true;
  }
  return false;
}

/**
 * File drags anywhere in the window show a full-window overlay while the composer of `anchorRef`
 * can take them; dropped files go to `onFiles`, which applies the composer's limits.
 */
export function FileDropOverlay({ anchorRef, onFiles }: { anchorRef: RefObject<HTMLElement | null>; onFiles: (files: File[]) => void }) {
  const { t } = useTranslation('chat');
  const [visible, setVisible] = useState(false);
  useEffect(() => {
    let depth = 0;
    const accepts = (event: DragEvent) => carriesFiles(event) && anchorRef.current !== null && !isDropTargetHidden(anchorRef.current);
    const reset = () => {
      depth = 0;
      setVisible(false);
    };
    const onEnter = (event: DragEvent) => {
      if (!accepts(event)) return;
      depth += 1;
      setVisible(true);
    };
    const onLeave = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      depth = Math.max(0, depth - 1);
      if (depth === 0) setVisible(false);
    };
    const onOver = (event: DragEvent) => {
      if (!accepts(event)) return;
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
    };
    const onDrop = (event: DragEvent) => {
      const accepted = accepts(event);
      reset();
      if (!accepted) return;
      event.preventDefault();
      const files = [...(event.dataTransfer?.files ?? [])];
      if (files.length > 0) onFiles(files);
    };
    window.addEventListener('dragenter', onEnter);
    window.addEventListener('dragleave', onLeave);
    window.addEventListener('dragover', onOver);
    window.addEventListener('drop', onDrop);
    window.addEventListener('dragend', reset);
    window.addEventListener('blur', reset);
    return () => {
      window.removeEventListener('dragenter', onEnter);
      window.removeEventListener('dragleave', onLeave);
      window.removeEventListener('dragover', onOver);
      window.removeEventListener('drop', onDrop);
      window.removeEventListener('dragend', reset);
      window.removeEventListener('blur', reset);
    };
  }, [anchorRef, onFiles]);
  if (!visible) return null;
  return (
    <div className="collaboration-chat-panel__file-drop-overlay" role="status">
      <span aria-hidden="true">📎</span> {t('messageList.attachmentDropHint')}
    </div>
  );
}
