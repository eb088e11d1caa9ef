const LABELS: Readonly<Record<string, string>> = {
  'Copy code': 'copyCode',
  'Copied to clipboard': 'copied',
  Close: 'close',
  'Show more': 'showMore',
  'Show less': 'showLess',
  'Show Less': 'showLess',
  'Scroll legend up': 'scrollLegendUp',
  'Scroll legend down': 'scrollLegendDown',
  'Show All': 'showGallery',
  'All Photos': 'allPhotos',
  'Close gallery': 'closeGallery',
  'Scroll images left': 'scrollImagesLeft',
  'Scroll images right': 'scrollImagesRight',
  'Scroll tabs left': 'scrollTabsLeft',
  'Scroll tabs right': 'scrollTabsRight',
  'Scroll left': 'scrollLeft',
  'Scroll right': 'scrollRight',
  'Previous page': 'previousPage',
  'Next page': 'nextPage',
};
const MORE = /^(\d+) more$/;

type Label = (key: string, count?: number) => string;

function translate(text: string, label: Label): string | undefined {
  const trimmed = text.trim();
  const key = LABELS[trimmed];
  if (key) return label(key);
  const more = MORE.exec(trimmed);
  return more ? label('moreCount', Number(more[1])) : undefined;
}

/**
 * Puts the kit's English control labels (texts and accessible names) into the reader's
 * language and keeps them so while the kit changes them; the returned function puts the
 * kit's own texts back.
 */
export function localizeReportControls(root: Element, label: Label): () => void {
  const originals = new Map<Node, string>();
  const attributes = new Map<Element, string>();
  const apply = (scope: Node) => {
    const walker = document.createTreeWalker(scope, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
    for (let node: Node | null = scope; node; node = walker.nextNode()) {
      if (node.nodeType === Node.TEXT_NODE) {
        const text = node.nodeValue ?? '';
        const translated = translate(text, label);
        if (translated !== undefined && translated !== text.trim()) {
          if (!originals.has(node)) originals.set(node, text);
          node.nodeValue = translated;
        }
      } else if (node instanceof Element) {
        const aria = node.getAttribute('aria-label');
        const translated = aria === null ? undefined : translate(aria, label);
        if (aria !== null && translated !== undefined && translated !== aria) {
          if (!attributes.has(node)) attributes.set(node, aria);
          node.setAttribute('aria-label', translated);
        }
      }
    }
  };
  apply(root);
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'childList') record.addedNodes.forEach(apply);
      else apply(record.target);
    }
  });
  observer.observe(root, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['aria-label'] });
  return () => {
    observer.disconnect();
    originals.forEach((text, node) => {
      node.nodeValue = text;
    });
    attributes.forEach((text, element) => element.setAttribute('aria-label', text));
  };
}

const GALLERY_DIALOG = '.openui-gallery__modal';

/** The kit opens image galleries at the document level; their controls are localised as they appear. */
export function localizeGalleryDialogs(label: Label): () => void {
  const stops = new Map<Element, () => void>();
  const adopt = (node: Node) => {
    if (!(node instanceof Element)) return;
    const dialogs = node.matches(GALLERY_DIALOG) ? [node] : [...node.querySelectorAll(GALLERY_DIALOG)];
    for (const dialog of dialogs) if (!stops.has(dialog)) stops.set(dialog, localizeReportControls(dialog, label));
  };
  adopt(document.body);
  const observer = new MutationObserver((records) => {
    for (const record of records) record.addedNodes.forEach(adopt);
    for (const [dialog, stop] of stops) {
      if (dialog.isConnected) continue;
      stop();
      stops.delete(dialog);
    }
  });
  observer.observe(document.body, { childList: true });
  return () => {
    observer.disconnect();
    stops.forEach((stop) => stop());
    stops.clear();
  };
}
