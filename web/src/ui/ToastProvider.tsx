import { Toast } from 'radix-ui';
import {
  createContext,
  lazy,
  Suspense,
  startTransition,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';

import { cx } from './cx';
import { Glyph, WarningIcon } from './Icons';
import { effectiveToastDuration, findDialogContext, nextToastId, type ToastInput, type ToastTone } from './toastModel';
import { registerToastPush } from './toastStore';

interface VisibleToast extends ToastInput {
  id: string;
  returnFocus: HTMLElement | null;
  dialog: HTMLElement | null;
}

interface ToastContextValue {
  pushToast: (input: ToastInput) => string;
}

const ToastContext = createContext<ToastContextValue | null>(null);

export function useToast(): ToastContextValue {
  const value = useContext(ToastContext);
  if (!value) throw new Error('useToast 必须在 ToastProvider 内使用');
  return value;
}

// The details dialog is needed only when someone opens a toast's details, so it stays out of
// the modules every page loads at start.
const ToastDetailsDialog = lazy(() => import('./ToastDetailsDialog').then((m) => ({ default: m.ToastDetailsDialog })));

const TONE_GLYPH: Record<Exclude<ToastTone, 'warning'>, string> = { info: 'Tips', success: 'Success', error: 'Error' };

export function ToastProvider({ children }: { children: ReactNode }) {
  const [visible, setVisible] = useState<VisibleToast | null>(null);
  const [detailsOpen, setDetailsOpen] = useState(false);

  const pushToast = useCallback((input: ToastInput) => {
    const id = nextToastId();
    const focused = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const toast: VisibleToast = { ...input, id, returnFocus: focused, dialog: findDialogContext() };
    startTransition(() => {
      setVisible(toast);
      setDetailsOpen(false);
    });
    return id;
  }, []);

  useEffect(() => {
    registerToastPush(pushToast);
    return () => registerToastPush(null);
  }, [pushToast]);

  // The provider's timer alone decides: it neither pauses on hover nor in the background.
  useEffect(() => {
    if (!visible) return;
    const duration = effectiveToastDuration(visible);
    if (duration === null) return;
    const timer = setTimeout(() => setVisible((current) => (current?.id === visible.id ? null : current)), duration);
    return () => clearTimeout(timer);
  }, [visible]);

  const dismiss = useCallback((id: string) => {
    setVisible((current) => (current?.id === id ? null : current));
    setDetailsOpen(false);
  }, []);

  const value = useMemo(() => ({ pushToast }), [pushToast]);
  return (
    <ToastContext.Provider value={value}>
      <Toast.Provider duration={Infinity} swipeDirection="right">
        {children}
        <ToastArea
          toast={visible}
          detailsOpen={detailsOpen}
          onDetailsOpenChange={setDetailsOpen}
          onDismiss={dismiss}
        />
      </Toast.Provider>
    </ToastContext.Provider>
  );
}

/** Follows the toast's dialog while it stays in the document. */
function useConnectedDialog(dialog: HTMLElement | null): HTMLElement | null {
  const [connected, setConnected] = useState(dialog);
  const [tracked, setTracked] = useState(dialog);
  if (tracked !== dialog) {
    setTracked(dialog);
    setConnected(dialog);
  }
  useEffect(() => {
    if (!dialog) return;
    const observer = new MutationObserver(() => {
      if (!dialog.isConnected) setConnected(null);
    });
    observer.observe(document.body, { childList: true, subtree: true });
    return () => observer.disconnect();
  }, [dialog]);
  return connected;
}

function ToastArea({
  toast,
  detailsOpen,
  onDetailsOpenChange,
  onDismiss,
}: {
  toast: VisibleToast | null;
  detailsOpen: boolean;
  onDetailsOpenChange: (open: boolean) => void;
  onDismiss: (id: string) => void;
}) {
  const { t } = useTranslation('common');
  const dialog = useConnectedDialog(toast?.dialog ?? null);
  const viewportRef = useRef<HTMLOListElement>(null);

  // Inside a modal dialog the area joins the top layer as a manual popover, above the dialog,
  // unless the details dialog is open (which must sit above the toast instead).
  useLayoutEffect(() => {
    const viewport = viewportRef.current;
    if (!viewport || typeof viewport.showPopover !== 'function') return;
    // A dialog that closed in the same update is gone from the document (no top layer to join),
    // and the area itself may be outside the page for a moment until the observer moves it back.
    if (!viewport.isConnected) return;
    const promote = Boolean(dialog?.isConnected && toast && !detailsOpen);
    if (promote) {
      viewport.setAttribute('popover', 'manual');
      if (!viewport.matches(':popover-open')) viewport.showPopover();
    } else if (viewport.hasAttribute('popover')) {
      if (viewport.matches(':popover-open')) viewport.hidePopover();
      viewport.removeAttribute('popover');
    }
  }, [dialog, toast, detailsOpen]);

  const tone = toast?.tone ?? 'info';
  const area = (
    <>
      {toast && (
        <Toast.Root
          key={toast.id}
          open
          onOpenChange={(open) => {
            if (!open) onDismiss(toast.id);
          }}
          onEscapeKeyDown={(event) => {
            if (detailsOpen) event.preventDefault();
          }}
          className={cx('ui-toast', `ui-toast--${tone}`, toast.details && 'ui-toast--with-details')}
          type={tone === 'error' ? 'foreground' : 'background'}
        >
          <span className="ui-toast__icon" aria-hidden="true">
            {tone === 'warning' ? <WarningIcon /> : <Glyph name={TONE_GLYPH[tone]} />}
          </span>
          <div className="ui-toast__copy">
            <Toast.Title className="ui-toast__title">{toast.title}</Toast.Title>
            {toast.description !== undefined && (
              <Toast.Description className="ui-toast__description">{toast.description}</Toast.Description>
            )}
            {toast.details && (
              <button type="button" className="ui-toast__details-button" onClick={() => onDetailsOpenChange(true)}>
                {toast.details.label}
              </button>
            )}
          </div>
          <Toast.Close className="ui-toast__close" aria-label={t('dismissNotification')}>
            <Glyph name="Close" />
          </Toast.Close>
        </Toast.Root>
      )}
      <Toast.Viewport ref={viewportRef} className="ui-toast-viewport" />
    </>
  );

  return (
    <>
      {dialog ? createPortal(area, dialog) : area}
      {toast?.details && detailsOpen && (
        <Suspense fallback={null}>
          <ToastDetailsDialog
            open={detailsOpen}
            details={toast.details}
            returnFocus={toast.returnFocus}
            onClose={() => onDetailsOpenChange(false)}
          />
        </Suspense>
      )}
    </>
  );
}
