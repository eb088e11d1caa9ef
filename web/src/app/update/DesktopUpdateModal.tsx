import { useEffect, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import { isDesktopAppShell } from '../../platform/appShell';
import { t as translate } from '../../i18n';
import { Button, Modal, toast } from '../../ui';
import { createDesktopUpdateFlow, type DesktopUpdateFlow, type UpdateToastKey, type UpdateToastTone } from './DesktopUpdateFlow';
import { downloadPercent, onDesktopUpdateCheckRequested, type DownloadProgress } from './desktopUpdate';
import './desktopUpdateModal.css';

// The bar stands at a quarter while the download's size is unknown.
const UNKNOWN_TOTAL_WIDTH = 24;

function UpdateProgress({ progress }: { progress: DownloadProgress | null }) {
  const { t } = useTranslation('common');
  const percent = downloadPercent(progress);
  return (
    <div className="desktop-update-modal__progress" aria-live="polite">
      <div
        className="desktop-update-modal__track"
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        {...(percent === null ? {} : { 'aria-valuenow': percent })}
      >
        <div className="desktop-update-modal__bar" style={{ width: `${percent ?? UNKNOWN_TOTAL_WIDTH}%` }} />
      </div>
      <p className="desktop-update-modal__progress-label">
        {percent === null ? t('desktopUpdate.downloadingUnknownProgress') : t('desktopUpdate.downloadingProgress', { percent })}
      </p>
    </div>
  );
}

/** Toasts through the mounted toast provider, in the language current when they are raised. */
function showUpdateToast(key: UpdateToastKey, tone: UpdateToastTone): void {
  toast.show({ title: translate(key), tone });
}

/**
 * The update dialog, mounted once by the providers: a silent check after mount, a manual
 * check on every "vorn-front:desktop-update-check" window event.
 */
export function DesktopUpdateModal({ flow: givenFlow }: { flow?: DesktopUpdateFlow } = {}) {
  const { t } = useTranslation('common');
  // One flow for the dialog's whole life.
  const [flow] = useState(() => givenFlow ?? createDesktopUpdateFlow(showUpdateToast));
  const state = useSyncExternalStore(flow.subscribe, flow.getState);

  useEffect(() => {
    // A turn later, so the providers' own mount effects (the ready report) have run first.
    const silentCheck = setTimeout(() => void flow.check(false), 0);
    const stopListening = onDesktopUpdateCheckRequested(() => void flow.check(true));
    return () => {
      clearTimeout(silentCheck);
      stopListening();
    };
  }, [flow]);

  if (!isDesktopAppShell() || state.status === 'idle' || !state.updateInfo) return null;
  const installing = state.status === 'installing';
  const { version, currentVersion, body } = state.updateInfo;

  return (
    <Modal
      open={state.open}
      className="desktop-update-modal"
      title={t('desktopUpdate.title')}
      closeLabel={t('desktopUpdate.close')}
      closeDisabled={installing}
      onClose={() => flow.close()}
      footer={
        <>
          <Button variant="secondary" disabled={installing} onClick={() => flow.close()}>
            {t('desktopUpdate.laterButton')}
          </Button>
          <Button variant="primary" disabled={installing} onClick={() => void flow.install()}>
            {installing ? t('desktopUpdate.installingButton') : t('desktopUpdate.installButton')}
          </Button>
        </>
      }
    >
      <div className="desktop-update-modal__version">
        <span className="desktop-update-modal__version-label">{t('desktopUpdate.versionLabel')}</span>
        <strong>{version}</strong>
        {currentVersion && <span className="desktop-update-modal__current">{t('desktopUpdate.currentVersion', { version: currentVersion })}</span>}
      </div>
      {body && (
        <section className="desktop-update-modal__notes">
          <h3>{t('desktopUpdate.notesTitle')}</h3>
          <p>{body}</p>
        </section>
      )}
      {installing && <UpdateProgress progress={state.progress} />}
    </Modal>
  );
}
