// Where the caret of a textarea sits, measured on a hidden copy of the text that shares the
// properties deciding line breaks and glyph positions.
const COPIED_PROPERTIES = [
  'fontFamily', 'fontSize', 'fontWeight', 'fontStyle', 'fontVariant', 'fontStretch', 'letterSpacing', 'wordSpacing',
  'lineHeight', 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft', 'borderTopWidth', 'borderRightWidth',
  'borderBottomWidth', 'borderLeftWidth', 'borderStyle', 'boxSizing', 'textIndent', 'tabSize', 'textTransform',
] as const;

export interface CaretPoint {
  /** Relative to the textarea's border box, after its scrolling. */
  left: number;
  top: number;
  height: number;
}

export function caretCoordinates(textarea: HTMLTextAreaElement, position: number): CaretPoint {
  const style = getComputedStyle(textarea);
  const mirror = document.createElement('div');
  for (const property of COPIED_PROPERTIES) mirror.style[property] = style[property];
  mirror.style.position = 'absolute';
  mirror.style.visibility = 'hidden';
  mirror.style.whiteSpace = 'pre-wrap';
  mirror.style.overflowWrap = 'break-word';
  mirror.style.top = '0';
  mirror.style.left = '-9999px';
  mirror.style.width = `${textarea.offsetWidth}px`;
  mirror.textContent = textarea.value.slice(0, position);
  const marker = document.createElement('span');
  marker.textContent = textarea.value.slice(position) || '.';
  mirror.appendChild(marker);
  document.body.appendChild(mirror);
  const lineHeight = Number.parseFloat(style.lineHeight) || Number.parseFloat(style.fontSize) * 1.4 || 20;
  const point = {
    left: marker.offsetLeft - textarea.scrollLeft,
    top: marker.offsetTop - textarea.scrollTop,
    height: lineHeight,
  };
  mirror.remove();
  return point;
}
