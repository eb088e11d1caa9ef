import { useTranslation } from 'react-i18next';

import { Button, Modal } from '../../ui';
import type { DesktopUpdateFlow, DesktopUpdateState } from './DesktopUpdateFlow';
import { downloadPercent, type DownloadProgress, type UpdateInfo } from './desktopUpdate';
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

/** The update dialog itself: loaded only once an update is on offer, since most starts have none. */
export function DesktopUpdateDialog({ flow, state, updateInfo }: { flow: DesktopUpdateFlow; state: DesktopUpdateState; updateInfo: UpdateInfo }) {
  const { t } = useTranslation('common');
  const installing = state.status === 'installing';
  const { version, currentVersion, body } = updateInfo;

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
