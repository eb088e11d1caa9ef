const LOOPBACK_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]']);
const DATA_IMAGE = /^data:image\/(png|jpeg);base64,[A-Za-z0-9+/=\s]+$/i;

/** How the QR code is drawn locally when the service's address is not shown as an image. */
export const QR_DRAW_OPTIONS = { type: 'image/png', width: 168, errorCorrectionLevel: 'M', margin: 2 } as const;

/**
 * Whether `qr_code_url` may be loaded as an image: https, a PNG or JPEG data address, or
 * http to a loopback host in the test deployment. Anything else is drawn from its text instead.
 */
export function isDisplayableQrUrl(url: string, allowLoopbackHttp: boolean): boolean {
  const trimmed = url.trim();
  if (DATA_IMAGE.test(trimmed)) return true;
  let parsed: URL;
  try {
    parsed = new URL(trimmed);
  } catch {
    return false;
  }
  if (parsed.protocol === 'https:') return true;
  return allowLoopbackHttp && parsed.protocol === 'http:' && LOOPBACK_HOSTS.has(parsed.hostname);
}
