// Field rules of the registration form and of workspace creation. The service applies its own
// rules as well; these only spare the user a round trip and say precisely what to fix.

export type AuthField = 'name' | 'email' | 'mobile' | 'code' | 'password' | 'workspace_name';

export type AuthFieldMessageKey =
  | 'fieldRequired'
  | 'nameTooLong'
  | 'emailTooLong'
  | 'emailInvalid'
  | 'mobileInvalid'
  | 'codeFormat'
  | 'passwordTooShort'
  | 'passwordTooLong'
  | 'passwordClasses';

const encoder = new TextEncoder();

export function utf8Length(value: string): number {
  return encoder.encode(value).length;
}

/** The mobile number as the service takes it: trimmed, without a leading "+86". */
export function normaliseMobile(value: string): string {
  const trimmed = value.trim();
  return trimmed.startsWith('+86') ? trimmed.slice(3) : trimmed;
}

// Atom characters of an address: ASCII letters, digits, the RFC 5322 specials, and anything
// from U+0080 up (internationalised addresses).
const ATOM = "[A-Za-z0-9!#$%&'*+/=?^_`{|}~\\-\\u0080-\\u{10FFFF}]+";
const DOT_ATOM = new RegExp(`^${ATOM}(?:\\.${ATOM})*$`, 'u');
const IPV4_PART = '(?:25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9][0-9]|[0-9])';
const IPV4 = new RegExp(`^${IPV4_PART}(?:\\.${IPV4_PART}){3}$`);

/** The canonical form of an IPv6 address, or null when it does not parse. */
function canonicalIpv6(address: string): string | null {
  if (!/^[0-9A-Fa-f:.]+$/.test(address)) return null;
  try {
    return new URL(`http://[${address}]/`).hostname;
  } catch {
    return null;
  }
}

function isAddressLiteral(domain: string): boolean {
  if (!domain.startsWith('[') || !domain.endsWith(']')) return false;
  const inner = domain.slice(1, -1);
  if (IPV4.test(inner)) return true;
  if (inner.startsWith('IPv6:')) return canonicalIpv6(inner.slice(5)) !== null;
  const canonical = canonicalIpv6(inner);
  return canonical !== null && /^\[::ffff:[0-9a-f]{1,4}:[0-9a-f]{1,4}\]$/.test(canonical);
}

export function isValidEmail(address: string): boolean {
  const parts = address.split('@');
  if (parts.length !== 2) return false;
  const [local, domain] = parts as [string, string];
  if (!DOT_ATOM.test(local)) return false;
  return DOT_ATOM.test(domain) || isAddressLiteral(domain);
}

function passwordClassCount(password: string): number {
  let upper = false;
  let lower = false;
  let digit = false;
  let other = false;
  for (const char of password) {
    if (char >= 'A' && char <= 'Z') upper = true;
    else if (char >= 'a' && char <= 'z') lower = true;
    else if (char >= '0' && char <= '9') digit = true;
    else other = true;
  }
  return Number(upper) + Number(lower) + Number(digit) + Number(other);
}

/** The first rule a value breaks, as its message key, or null when it passes. */
export function validateAuthField(field: AuthField, raw: string): AuthFieldMessageKey | null {
  const value = field === 'password' ? raw : raw.trim();
  if (value === '') return 'fieldRequired';
  switch (field) {
    case 'name':
    case 'workspace_name':
      return [...value].length > 128 ? 'nameTooLong' : null;
    case 'email':
      if (utf8Length(value) > 254) return 'emailTooLong';
      return isValidEmail(value) ? null : 'emailInvalid';
    case 'mobile':
      return /^1[0-9]{10}$/.test(normaliseMobile(value)) ? null : 'mobileInvalid';
    case 'code':
      return /^[0-9]{6}$/.test(value) ? null : 'codeFormat';
    case 'password': {
      const bytes = utf8Length(value);
      if (bytes < 8) return 'passwordTooShort';
      if (bytes > 4_096) return 'passwordTooLong';
      return passwordClassCount(value) < 3 ? 'passwordClasses' : null;
    }
  }
}
