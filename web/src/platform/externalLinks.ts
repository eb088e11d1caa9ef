import { openExternal } from './desktopBridge';

/** The address a click on this link should open outside the window, or null to leave it. */
export function externalLinkTarget(link: Element, pageUrl: string): string | null {
  const href = link.getAttribute('href');
  if (href === null || href.startsWith('#')) return null;
  let resolved: URL;
  let page: URL;
  try {
    resolved = new URL(href, pageUrl);
    page = new URL(pageUrl);
  } catch {
    return null;
  }
  if (resolved.protocol === 'mailto:' || resolved.protocol === 'tel:') return resolved.href;
  if (resolved.protocol !== 'http:' && resolved.protocol !== 'https:') return null;
  const blank = link.getAttribute('target') === '_blank';
  return blank || resolved.origin !== page.origin ? resolved.href : null;
}

/**
 * Sends clicks on external links to the system browser, so the window stays on the web UI.
 * Listens in the capture phase, before the page's own handlers, which still see the click.
 */
export function installExternalLinkInterceptor(doc: Document, open: (url: string) => unknown = openExternal): () => void {
  const onClick = (event: MouseEvent) => {
    const target = event.target as Element | null;
    const link = typeof target?.closest === 'function' ? target.closest('a[href], area[href]') : null;
    if (!link) return;
    const url = externalLinkTarget(link, doc.location?.href ?? '');
    if (url === null) return;
    event.preventDefault();
    void open(url);
  };
  doc.addEventListener('click', onClick, true);
  return () => doc.removeEventListener('click', onClick, true);
}
