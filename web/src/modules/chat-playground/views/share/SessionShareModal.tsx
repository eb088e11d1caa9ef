import { useCallback, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { isDesktopShell } from '../../../../session/sessionEnvironment';
import { Button, HelpIcon, Modal, SegmentedTabs, useCopyToClipboard } from '../../../../ui';
import { createShare } from '../../model/share/sessionShareApi';
import { DAY_MS, DEFAULT_SHARE_PRESET, presetExpiry, SHARE_PRESETS, shareBaseUrl, shareLinkOf, type SharePreset } from '../../model/share/shareLink';
import './sessionShare.css';

export interface SessionShareModalProps {
  sessionUuid: string;
  onClose: () => void;
  returnFocusElement?: HTMLElement | null;
}

const webShellOrigin = typeof __KEPH_WEB_SHELL_ORIGIN__ === 'string' ? __KEPH_WEB_SHELL_ORIGIN__ : '';

function dateInputValue(date: Date): string {
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
}

const HOURS = Array.from({ length: 24 }, (_, hour) => hour);
const MINUTES = Array.from({ length: 60 }, (_, minute) => minute);

/** Creates a fixed snapshot of a session and hands out its link. */
export function SessionShareModal({ sessionUuid, onClose, returnFocusElement }: SessionShareModalProps) {
  const { t, i18n } = useTranslation('session-share');
  const copy = useCopyToClipboard();
  const [preset, setPreset] = useState<SharePreset>(DEFAULT_SHARE_PRESET);
  const [reference, setReference] = useState(() => Date.now());
  const [custom, setCustom] = useState(() => {
    const now = new Date();
    return { date: dateInputValue(new Date(now.getTime() + 7 * DAY_MS)), hour: now.getHours(), minute: now.getMinutes() };
  });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<'invalidExpiry' | 'createFailed' | 'copyFailed' | undefined>();
  const [link, setLink] = useState<string | undefined>();
  const [copied, setCopied] = useState(false);
  const running = useRef(false);
  const desktop = isDesktopShell();
  const base = useMemo(() => shareBaseUrl(desktop ? '' : window.location.origin, webShellOrigin), [desktop]);

  const estimated = useMemo(() => {
    if (preset === 'permanent' || preset === 'custom') return undefined;
    const expiry = presetExpiry(preset, reference);
    return expiry
      ? new Intl.DateTimeFormat(i18n.language, { year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', hour12: false }).format(expiry)
      : undefined;
  }, [preset, reference, i18n.language]);

  const create = useCallback(async () => {
    if (running.current) return;
    const expiry = presetExpiry(preset, Date.now(), preset === 'custom' ? custom : undefined);
    if (expiry === undefined) return setError('invalidExpiry');
    if (!base) return setError('createFailed');
    running.current = true;
    setBusy(true);
    setError(undefined);
    try {
      const share = await createShare({ sessionUuid, expiresAt: expiry, shareBaseUrl: base });
      const made = shareLinkOf(share, base, !desktop);
      if (made) setLink(made);
      else setError('createFailed');
    } catch {
      setError('createFailed');
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, [preset, custom, base, sessionUuid, desktop]);

  const onCopy = useCallback(() => {
    if (!link) return;
    void copy(link).then((ok) => {
      setCopied(ok);
      setError(ok ? undefined : 'copyFailed');
    });
  }, [copy, link]);

  const footer = link ? (
    <>
      <Button variant="cancel" onClick={onClose}>
        {t('close')}
      </Button>
      <Button onClick={onCopy}>{copied ? t('copied') : t('copy')}</Button>
    </>
  ) : (
    <>
      <Button variant="cancel" disabled={busy} onClick={onClose}>
        {t('cancel')}
      </Button>
      <Button disabled={busy} onClick={() => void create()}>
        {busy ? t('creating') : t('create')}
      </Button>
    </>
  );

  return (
    <Modal
      open
      title={
        <span>
          {t('action')} <HelpIcon aria-label={t('description')} title={t('description')} />
        </span>
      }
      closeLabel={t('close')}
      closeDisabled={busy}
      onClose={() => {
        if (!busy) onClose();
      }}
      returnFocusElement={returnFocusElement ?? null}
      footer={footer}
      className="session-share-modal"
    >
      <div inert={link ? true : undefined} hidden={link !== undefined}>
        <fieldset disabled={busy} className="session-share-modal__presets">
          <legend>{t('validity')}</legend>
          <SegmentedTabs
            ariaLabel={t('validity')}
            items={SHARE_PRESETS.map((key) => ({ key, label: t(`presets.${key}`) }))}
            value={preset}
            onValueChange={(key) => {
              setPreset(key as SharePreset);
              setReference(Date.now());
              setError(undefined);
            }}
          />
        </fieldset>
        {preset === 'custom' ? (
          <div className="session-share-modal__custom">
            <input type="date" aria-label={t('customDate')} value={custom.date} disabled={busy} onChange={(event) => setCustom({ ...custom, date: event.target.value })} />
            <select aria-label={t('customHour')} value={custom.hour} disabled={busy} onChange={(event) => setCustom({ ...custom, hour: Number(event.target.value) })}>
              {HOURS.map((hour) => (
                <option key={hour} value={hour}>
                  {String(hour).padStart(2, '0')}
                </option>
              ))}
            </select>
            <select aria-label={t('customMinute')} value={custom.minute} disabled={busy} onChange={(event) => setCustom({ ...custom, minute: Number(event.target.value) })}>
              {MINUTES.map((minute) => (
                <option key={minute} value={minute}>
                  {String(minute).padStart(2, '0')}
                </option>
              ))}
            </select>
          </div>
        ) : (
          <p>{preset === 'permanent' ? t('presets.permanent') : t('estimatedExpiry', { time: estimated ?? '' })}</p>
        )}
      </div>
      {link ? (
        <div>
          <div>{t('link')}</div>
          <a className="session-share-modal__link" href={link} target="_blank" rel="noreferrer noopener">
            {link}
          </a>
        </div>
      ) : null}
      {error ? (
        <p className="session-share-modal__error" role="alert">
          {t(error)}
        </p>
      ) : null}
    </Modal>
  );
}
