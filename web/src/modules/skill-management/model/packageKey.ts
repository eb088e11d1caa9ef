// Where a marketplace package is fetched from. The key is outside input: it is joined to the
// store's address as text (never resolved as a URL reference, which would let "//host" or an
// absolute address leave the store), and keys that could climb or escape are refused.

const SCHEME = /^[A-Za-z][A-Za-z0-9+.-]*:/;
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f]/;

// A ".." segment, also when percent-encoded; a segment that does not decode is refused too.
function climbs(segment: string): boolean {
  try {
    const decoded = decodeURIComponent(segment);
    return decoded === '..' || decoded.includes('/') || decoded.includes('\\');
  } catch {
    return true;
  }
}

/** The store URL of a package key, or undefined when the key is refused. */
export function packageUrl(storeBase: string, key: string): string | undefined {
  const trimmedKey = key.trim();
  if (trimmedKey === '' || CONTROL.test(trimmedKey) || trimmedKey.includes('\\') || SCHEME.test(trimmedKey)) return undefined;
  const relative = trimmedKey.replace(/^\/+/, '');
  const path = relative.split(/[?#]/, 1)[0] ?? '';
  if (path.split('/').some(climbs)) return undefined;
  let base: URL;
  try {
    base = new URL(storeBase);
  } catch {
    return undefined;
  }
  const joined = `${storeBase.replace(/\/+$/, '')}/${relative}`;
  try {
    const url = new URL(joined);
    return url.origin === base.origin ? url.href : undefined;
  } catch {
    return undefined;
  }
}

/** The package's file name: the key's last path segment without its query, else "skill.tar.gz". */
export function packageFileName(key: string): string {
  const path = (key.split(/[?#]/, 1)[0] ?? '').replace(/\/+$/, '');
  const last = path.split('/').pop() ?? '';
  return last.trim() || 'skill.tar.gz';
}
