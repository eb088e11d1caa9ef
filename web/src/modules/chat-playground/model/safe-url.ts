// Written links and images come from agents and users: only schemes that cannot run code or
// reach the local machine are kept, judged the way the browser will read the value.

const LINK_PROTOCOLS: ReadonlySet<string> = new Set(['http:', 'https:', 'mailto:']);
const IMAGE_PROTOCOLS: ReadonlySet<string> = new Set(['https:', 'data:', 'blob:']);

const NAMED_ENTITIES: Readonly<Record<string, string>> = { amp: '&', colon: ':', tab: '\t', newline: '\n', sol: '/', lt: '<', gt: '>', quot: '"', apos: "'" };

function decodeEntities(value: string): string {
  return value.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);?/gi, (whole, body: string) => {
    if (body[0] === '#') {
      const code = body[1] === 'x' || body[1] === 'X' ? Number.parseInt(body.slice(2), 16) : Number.parseInt(body.slice(1), 10);
      return Number.isFinite(code) && code >= 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    }
    return NAMED_ENTITIES[body.toLowerCase()] ?? whole;
  });
}

function parsed(value: string | undefined): URL | undefined {
  if (typeof value !== 'string') return undefined;
  let text = value;
  // Entities may be nested ("&amp;#106;"); a few rounds settle any honest value.
  for (let round = 0; round < 3; round += 1) {
    const next = decodeEntities(text);
    if (next === text) break;
    text = next;
  }
  // Browsers drop tabs and newlines inside a URL and trim control characters at its ends.
  // eslint-disable-next-line no-control-regex -- control characters are exactly what is refused here
  text = text.replace(/[\t\n\r]/g, '').replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '');
  if (!text) return undefined;
  try {
    return new URL(text);
  } catch {
    return undefined;
  }
}

/** The href to use for a written link, or undefined when it must show as text. */
export function safeLinkHref(value: string | undefined): string | undefined {
  const url = parsed(value);
  if (!url || !LINK_PROTOCOLS.has(url.protocol)) return undefined;
  if (url.protocol !== 'mailto:' && (url.username || url.password)) return undefined;
  return url.href;
}

/** The src to load for a written image, or undefined when its alternative text shows instead. */
export function safeImageSrc(value: string | undefined): string | undefined {
  const url = parsed(value);
  if (!url || !IMAGE_PROTOCOLS.has(url.protocol)) return undefined;
  if (url.protocol === 'data:' && !/^data:image\/[a-z0-9.+-]+[;,]/i.test(url.href)) return undefined;
  return url.href;
}

export function isExternalHttpLink(href: string): boolean {
  return href.startsWith('http:') || href.startsWith('https:');
}
