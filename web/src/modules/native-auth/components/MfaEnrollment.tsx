import { toDataURL } from 'qrcode';
import { useEffect, useState } from 'react';

import { useLocale } from '../../../i18n';

/** The authenticator enrolment: its address as a QR code, and the key for typing it in by hand. */
export function MfaEnrollment({ url, secret }: { url: string; secret: string }) {
  const { t } = useLocale('native-auth');
  const [drawn, setDrawn] = useState<{ url: string; image: string | null } | null>(null);
  const image = drawn?.url === url ? drawn.image : null;
  useEffect(() => {
    let current = true;
    // An address too long for a QR code leaves only the manual key.
    toDataURL(url, { width: 220, margin: 2, errorCorrectionLevel: 'M' }).then(
      (source) => current && setDrawn({ url, image: source }),
      () => current && setDrawn({ url, image: null }),
    );
    return () => {
      current = false;
    };
  }, [url]);
  return (
    <div className="native-auth__enrollment" data-hq-privacy="hidden">
      {image && <img className="native-auth__qr" src={image} width={220} height={220} alt={t('mfaQr')} />}
      <p className="native-auth__manual-key">
        <span>{t('manualMfaKey')}</span> <code>{secret}</code>
      </p>
    </div>
  );
}
