import { useCallback, useEffect, useRef, useState, type MouseEvent } from 'react';

import { isHttpError } from '../../../http';
import { useLocale } from '../../../i18n';
import { Button, Modal } from '../../../ui';
import { authApi, type AuthApi } from '../api/authRequest';
import type { Captcha } from '../api/authSchemas';
import { smsDeliveryResultOf, type SmsDeliveryResult } from '../model/authMessages';
import { captchaDots, captchaPointAt, MAX_CAPTCHA_POINTS, type CaptchaPoint } from './captchaPoints';

export type CaptchaStatus = 'loading' | 'ready' | 'sending' | 'loadFailed' | 'sendFailed';

export interface CaptchaDialogProps {
  deploymentId: string;
  mobile: string;
  onClose: () => void;
  onDelivery: (result: SmsDeliveryResult) => void;
  onCloseAutoFocus?: (event: Event) => void;
  api?: AuthApi;
}

/** The click-order picture that stands before every SMS code. */
export function CaptchaDialog({ deploymentId, mobile, onClose, onDelivery, onCloseAutoFocus, api = authApi }: CaptchaDialogProps) {
  const { t, locale } = useLocale('native-auth');
  const [status, setStatus] = useState<CaptchaStatus>('loading');
  const [captcha, setCaptcha] = useState<Captcha | null>(null);
  const [points, setPoints] = useState<CaptchaPoint[]>([]);
  const loadController = useRef<AbortController | null>(null);
  const sendController = useRef<AbortController | null>(null);
  const statusRef = useRef<CaptchaStatus>('loading');
  const changeStatus = useCallback((next: CaptchaStatus) => {
    statusRef.current = next;
    setStatus(next);
  }, []);

  const load = useCallback(() => {
    loadController.current?.abort();
    const controller = new AbortController();
    loadController.current = controller;
    setCaptcha(null);
    setPoints([]);
    changeStatus('loading');
    api.fetchCaptcha(deploymentId, controller.signal).then(
      (loaded) => {
        if (controller.signal.aborted) return;
        setCaptcha(loaded);
        changeStatus('ready');
      },
      () => {
        if (!controller.signal.aborted) changeStatus('loadFailed');
      },
    );
  }, [api, changeStatus, deploymentId]);

  useEffect(() => {
    // Opening the dialog is its first load.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    load();
    return () => {
      loadController.current?.abort();
      sendController.current?.abort();
    };
  }, [load]);

  const close = () => {
    if (statusRef.current === 'sending') return;
    loadController.current?.abort();
    sendController.current?.abort();
    onClose();
  };

  const pick = (event: MouseEvent<HTMLButtonElement>) => {
    // A click without pointer detail came from the keyboard: it names no place in the picture.
    if (status !== 'ready' || event.detail === 0 || points.length >= MAX_CAPTCHA_POINTS) return;
    // Measured on the picture itself, inside the button's border.
    const box = (event.currentTarget.querySelector('img') ?? event.currentTarget).getBoundingClientRect();
    const point = captchaPointAt(event.clientX - box.left, event.clientY - box.top, box.width, box.height);
    if (point) setPoints((current) => (current.length >= MAX_CAPTCHA_POINTS ? current : [...current, point]));
  };

  const send = () => {
    if (statusRef.current !== 'ready' || !captcha || points.length === 0) return;
    changeStatus('sending');
    const controller = new AbortController();
    sendController.current = controller;
    api
      .requestSmsCode(
        {
          deployment_id: deploymentId,
          mobile,
          country_code: '86',
          language: locale.startsWith('zh') ? 'zh' : 'en',
          captcha_key: captcha.captcha_key,
          captcha_dots: captchaDots(points),
        },
        controller.signal,
      )
      .then(
        (sent) => {
          if (controller.signal.aborted) return;
          if (sent) onDelivery('accepted');
          else changeStatus('sendFailed');
        },
        (failure: unknown) => {
          if (controller.signal.aborted) return;
          const result = smsDeliveryResultOf(isHttpError(failure) ? failure.errorCode : null);
          if (result) onDelivery(result);
          else changeStatus('sendFailed');
        },
      );
  };

  const sending = status === 'sending';
  return (
    <Modal
      open
      title={t('captchaTitle')}
      description={t('captchaHelp')}
      closeLabel={t('closeCaptcha')}
      closeDisabled={sending}
      onClose={close}
      onCloseAutoFocus={onCloseAutoFocus}
      className="native-auth-captcha"
      footer={
        <>
          <Button variant="ghost" disabled={sending} onClick={load}>
            {t('newImage')}
          </Button>
          <Button variant="primary" disabled={status !== 'ready' || points.length === 0} onClick={send}>
            {sending ? t('sendingCode') : t('verifyAndSend')}
          </Button>
        </>
      }
    >
      <div className="native-auth-captcha__body" data-hq-privacy="hidden">
        {captcha && <img className="native-auth-captcha__order" src={captcha.thumb_base64} alt={t('captchaOrder')} />}
        {captcha && (
          <button type="button" className="native-auth-captcha__picture" aria-label={t('captchaImage')} onClick={pick}>
            <img src={captcha.image_base64} alt="" draggable={false} />
            {points.map((point, index) => (
              <span
                key={index}
                className="native-auth-captcha__marker"
                aria-hidden="true"
                style={{ left: `${(point.x / 300) * 100}%`, top: `${(point.y / 240) * 100}%` }}
              >
                {index + 1}
              </span>
            ))}
          </button>
        )}
        {status === 'loading' && (
          <p className="native-auth-captcha__status" role="status">
            {t('loading')}
          </p>
        )}
        {status === 'loadFailed' && (
          <p className="native-auth-captcha__alert" role="alert">
            {t('captchaLoadFailed')}
          </p>
        )}
        {status === 'sendFailed' && (
          <p className="native-auth-captcha__alert" role="alert">
            {t('captchaFailed')}
          </p>
        )}
      </div>
    </Modal>
  );
}
