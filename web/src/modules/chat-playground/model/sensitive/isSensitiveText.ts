// What credential-looking text looks like. A match hides the text from the screen; the user can still
// copy it on purpose. The patterns stay narrow enough that ordinary prose ("tokens", "a bearer token is
// required", "password reset") reads through unmasked.
const VALUE = String.raw`[\w.~+/=-]+`;
const ASSIGN = String.raw`["']?\s*[:=]`;
const NAMED_SECRET =
  String.raw`(?<![a-z])(?:authorization|(?:x[-_])?api[-_]?key|access[-_]?token|refresh[-_]?token|auth[-_]?token|id[-_]?token|` +
  String.raw`client[-_]?secret|secret[-_]?key|password|cookie)${ASSIGN}`;
const TOKEN_VALUE = String.raw`(?<![a-z])token${ASSIGN}\s*["']?${VALUE}`;
const BEARER_VALUE = String.raw`(?<![a-z])bearer\s+(?!token\s+\w)${VALUE}`;
// Model providers' secret keys: a short prefix and a hyphen, an optional project or vendor infix, then the key.
const PROVIDER_KEY = String.raw`(?<![\w-])(?:sk|rk|xai)-(?:(?:proj|ant|or|live|test|svcacct|admin)-)?[\w-]{12,}`;
export const PEM_PRIVATE_KEY_HEADER = /-----BEGIN (?:[A-Z0-9]+ )*PRIVATE KEY-----/;

const SENSITIVE = new RegExp([NAMED_SECRET, TOKEN_VALUE, BEARER_VALUE, PROVIDER_KEY].join('|'), 'i');

/** Whether a text may carry a credential (a key, token, password, cookie or private key). */
export function isSensitiveText(text: string): boolean {
  const unescaped = text.replace(/\\+(?=["'])/g, '');
  return SENSITIVE.test(unescaped) || PEM_PRIVATE_KEY_HEADER.test(unescaped);
}
