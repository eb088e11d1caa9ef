import { useEffect, useRef, useState, type ReactNode } from 'react';

import { useLocale } from '../../../i18n';
import { Button, toast } from '../../../ui';
import { smsDeliveryMessageKeys, type SmsDeliveryResult } from '../model/authMessages';
import { CaptchaDialog } from './CaptchaDialog';

export const SMS_COOL_DOWN_MS = 60_000;

export interface SmsCodeRowProps {
  deploymentId: string | null;
  /** The normalised mobile number. */
  mobile: string;
  disabled?: boolean;
  /** Answers whether the mobile field is valid, marking and focusing it when not. */
  validateMobile: () => boolean;
  /** The code input. */
  children: ReactNode;
}

export function secondsLeft(until: number | undefined, now: number): number {
  return until === undefined ? 0 : Math.max(0, Math.ceil((until - now) / 1_000));
}

/** The SMS code field with its send button and per-number cool-down. */
export function SmsCodeRow({ deploymentId, mobile, disabled = false, validateMobile, children }: SmsCodeRowProps) {
  const { t } = useLocale('native-auth');
  const [coolDowns, setCoolDowns] = useState<ReadonlyMap<string, number>>(() => new Map());
  const [now, setNow] = useState(() => Date.now());
  const [dialogFor, setDialogFor] = useState<string | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const pendingToast = useRef<SmsDeliveryResult | null>(null);
  const row = useRef<HTMLDivElement>(null);

  const until = coolDowns.get(mobile);
  const seconds = secondsLeft(until, now);

  // Recomputed every second while this number's cool-down runs; the ticking stops at 0.
  useEffect(() => {
    if (until === undefined || until <= Date.now()) return;
    const timer = window.setInterval(() => {
      const current = Date.now();
      setNow(current);
      if (current >= until) window.clearInterval(timer);
    }, 1_000);
    return () => window.clearInterval(timer);
  }, [until]);

  const enabled = !disabled && mobile !== '' && Boolean(deploymentId) && seconds === 0;
  const label = seconds > 0 ? t('resendIn', { seconds }) : until !== undefined ? t('resendCode') : t('sendCode');

  const delivered = (number: string, result: SmsDeliveryResult) => {
    const started = Date.now();
    setCoolDowns((current) => new Map(current).set(number, started + SMS_COOL_DOWN_MS));
    setNow(started);
    pendingToast.current = result;
    setDialogFor(null);
  };

  // The result's toast follows the dialog's close, so it shows on the page rather than in the dialog.
  useEffect(() => {
    const result = pendingToast.current;
    if (dialogFor !== null || result === null) return;
    pendingToast.current = null;
    const { key, tone } = smsDeliveryMessageKeys[result];
    toast.show({ title: t(key), tone });
  }, [dialogFor, t]);

  return (
    <div className="native-auth__sms-row" ref={row}>
      <div className="native-auth__sms-input">{children}</div>
      <Button
        ref={button}
        variant="secondary"
        className="native-auth__sms-send"
        disabled={!enabled}
        onClick={() => {
          if (validateMobile()) setDialogFor(mobile);
        }}
      >
        {label}
      </Button>
      {dialogFor !== null && deploymentId && (
        <CaptchaDialog
          deploymentId={deploymentId}
          mobile={dialogFor}
          onClose={() => setDialogFor(null)}
          onDelivery={(result) => delivered(dialogFor, result)}
          onCloseAutoFocus={(event) => {
            event.preventDefault();
            if (button.current && !button.current.disabled) button.current.focus();
            else row.current?.querySelector('input')?.focus();
          }}
        />
      )}
    </div>
  );
}
