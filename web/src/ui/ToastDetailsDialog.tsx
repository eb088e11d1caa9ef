import type { ToastInput } from './toastModel';
import { Modal } from './Modal';
import { Textarea } from './Textarea';

export function ToastDetailsDialog({
  open,
  details,
  returnFocus,
  onClose,
}: {
  open: boolean;
  details: NonNullable<ToastInput['details']>;
  returnFocus: HTMLElement | null;
  onClose: () => void;
}) {
  return (
    <Modal
      open={open}
      title={details.label}
      closeLabel={details.closeLabel}
      onClose={onClose}
      returnFocusElement={returnFocus}
      className="ui-toast__details"
    >
      <Textarea readOnly rows={8} value={details.content} aria-label={details.label} className="ui-toast__details-text" />
    </Modal>
  );
}
