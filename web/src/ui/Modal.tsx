import { Dialog } from 'radix-ui';
import type { CSSProperties, ReactNode, RefObject } from 'react';

import { Button } from './Button';
import { cx } from './cx';

export interface ModalProps {
  open: boolean;
  title: ReactNode;
  description?: ReactNode;
  closeLabel: string;
  closeDisabled?: boolean;
  onClose: () => void;
  children?: ReactNode;
  footer?: ReactNode;
  confirmText?: ReactNode;
  confirmDisabled?: boolean;
  onConfirm?: () => void;
  cancelText?: ReactNode;
  cancelDisabled?: boolean;
  headerActions?: ReactNode;
  className?: string;
  headerClassName?: string;
  bodyClassName?: string;
  footerClassName?: string;
  contentStyle?: CSSProperties;
  initialFocusRef?: RefObject<HTMLElement | null>;
  returnFocusElement?: HTMLElement | null;
  onCloseAutoFocus?: (event: Event) => void;
}

export function Modal({
  open,
  title,
  description,
  closeLabel,
  closeDisabled = false,
  onClose,
  children,
  footer,
  confirmText,
  confirmDisabled,
  onConfirm,
  cancelText,
  cancelDisabled,
  headerActions,
  className,
  headerClassName,
  bodyClassName,
  footerClassName,
  contentStyle,
  initialFocusRef,
  returnFocusElement,
  onCloseAutoFocus,
}: ModalProps) {
  const defaultFooter =
    cancelText !== undefined || (confirmText !== undefined && onConfirm) ? (
      <>
        {cancelText !== undefined && (
          <Button variant="cancel" disabled={cancelDisabled} onClick={onClose}>
            {cancelText}
          </Button>
        )}
        {confirmText !== undefined && onConfirm && (
          <Button variant="primary" disabled={confirmDisabled} onClick={onConfirm}>
            {confirmText}
          </Button>
        )}
      </>
    ) : null;
  const footerContent = footer ?? defaultFooter;

  return (
    <Dialog.Root
      open={open}
      onOpenChange={(next) => {
        if (!next) onClose();
      }}
    >
      <Dialog.Portal>
        <Dialog.Overlay className="ui-modal__overlay" />
        <Dialog.Content
          className={cx('ui-modal', className)}
          style={contentStyle}
          onOpenAutoFocus={(event) => {
            if (initialFocusRef?.current) {
              event.preventDefault();
              initialFocusRef.current.focus();
            }
          }}
          onCloseAutoFocus={(event) => {
            onCloseAutoFocus?.(event);
            if (event.defaultPrevented) return;
            if (returnFocusElement?.isConnected) {
              event.preventDefault();
              returnFocusElement.focus();
            }
          }}
        >
          <div className={cx('ui-modal__header', headerClassName)}>
            <div className="ui-modal__heading">
              <Dialog.Title className="ui-modal__title">{title}</Dialog.Title>
              {description ? (
                <Dialog.Description className="ui-modal__description">{description}</Dialog.Description>
              ) : (
                <Dialog.Description className="visually-hidden">{title}</Dialog.Description>
              )}
            </div>
            {headerActions && <div className="ui-modal__header-actions">{headerActions}</div>}
            <Dialog.Close asChild>
              <button type="button" className="ui-modal__close" aria-label={closeLabel} disabled={closeDisabled}>
                ×
              </button>
            </Dialog.Close>
          </div>
          <div className={cx('ui-modal__body', bodyClassName)}>{children}</div>
          {footerContent && <div className={cx('ui-modal__footer', footerClassName)}>{footerContent}</div>}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
