import { toDataURL } from 'qrcode';
import { useEffect, useState } from 'react';
import { isDisplayableQrUrl, QR_DRAW_OPTIONS } from '../model/qrImage';

/**
 * The login QR code: the service's image when its address is safe to load, else (or when it
 * fails to load) a code drawn here from the address text; `null` tells the caller nothing shows.
 */
/** Keyed by the address, so a new challenge starts from the service's image again. */
export function ChannelQrImage({ url, alt, allowLoopbackHttp, unavailable }: { url: string; alt: string; allowLoopbackHttp: boolean; unavailable: string }) {
  const [remoteFailed, setRemoteFailed] = useState(false);
  const [drawn, setDrawn] = useState<string | null | 'failed'>(null);
  const useRemote = !remoteFailed && isDisplayableQrUrl(url, allowLoopbackHttp);

  useEffect(() => {
    if (useRemote || url === '') return;
    let live = true;
    toDataURL(url, { ...QR_DRAW_OPTIONS }).then(
      (data) => live && setDrawn(data),
      () => live && setDrawn('failed'),
    );
    return () => {
      live = false;
    };
  }, [url, useRemote]);

  if (url === '' || drawn === 'failed') return <p className="channel-qr__unavailable">{unavailable}</p>;
  if (useRemote) {
    return (
      <img
        className="channel-qr__image"
        src={url}
        alt={alt}
        width={168}
        height={168}
        referrerPolicy="no-referrer"
        onError={() => setRemoteFailed(true)}
        onLoad={(e) => e.currentTarget.naturalWidth === 0 && setRemoteFailed(true)}
      />
    );
  }
  return drawn ? <img className="channel-qr__image" src={drawn} alt={alt} width={168} height={168} /> : null;
}
