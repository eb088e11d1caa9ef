import { AlertDialog as Primitive } from 'radix-ui';
import type { ReactNode } from 'react';

import { Button } from './Button';
import { cx } from './cx';

export interface AlertDialogProps {
  open: boolean;
  title: ReactNode;
  description?: ReactNode;
  descriptionTone?: 'default' | 'danger';
  children?: ReactNode;
  confirmText: ReactNode;
  confirmDisabled?: boolean;
  onConfirm: () => void;
  cancelText: string;
  cancelDisabled?: boolean;
  onCancel: () => void;
  showCancel?: boolean;
  closeOnConfirm?: boolean;
  variant?: 'default' | 'danger' | 'success';
}

export function AlertDialog({
  open,
  title,
  description,
  descriptionTone = 'default',
  children,
  confirmText,
  confirmDisabled = false,
  onConfirm,
  cancelText,
  cancelDisabled = false,
  onCancel,
  showCancel = true,
  closeOnConfirm = true,
  variant = 'default',
}: AlertDialogProps) {
  return (
    <Primitive.Root
      open={open}
      onOpenChange={(next) => {
        if (!next) onCancel();
      }}
    >
      <Primitive.Portal>
        <Primitive.Overlay className="ui-modal__overlay ui-alert-dialog__overlay" />
        <Primitive.Content className={cx('ui-alert-dialog', `ui-alert-dialog--${variant}`)}>
          <div className="ui-alert-dialog__header">
            <Primitive.Title className="ui-alert-dialog__title">{title}</Primitive.Title>
            <button
              type="button"
              className="ui-alert-dialog__close"
              aria-label={`× ${cancelText}`}
              disabled={cancelDisabled}
              onClick={onCancel}
            >
              ×
            </button>
          </div>
          {description ? (
            <Primitive.Description
              className={cx('ui-alert-dialog__description', `ui-alert-dialog__description--${descriptionTone}`)}
            >
              {descriptionTone === 'danger' && (
                <span className="ui-alert-dialog__mark" aria-hidden="true">
                  !
                </span>
              )}
              {description}
            </Primitive.Description>
          ) : (
            <Primitive.Description className="visually-hidden">{title}</Primitive.Description>
          )}
          {children && <div className="ui-alert-dialog__body">{children}</div>}
          <div className="ui-alert-dialog__footer">
            {showCancel && (
              <Primitive.Cancel asChild>
                <Button variant="cancel" disabled={cancelDisabled}>
                  {cancelText}
                </Button>
              </Primitive.Cancel>
            )}
            <Button
              variant="primary"
              className={cx(variant === 'danger' && 'ui-button--danger')}
              disabled={confirmDisabled}
              onClick={() => {
                onConfirm();
                if (closeOnConfirm) onCancel();
              }}
            >
              {confirmText}
            </Button>
          </div>
        </Primitive.Content>
      </Primitive.Portal>
    </Primitive.Root>
  );
}
