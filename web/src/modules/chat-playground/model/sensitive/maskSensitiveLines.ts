import { isSensitiveText, PEM_PRIVATE_KEY_HEADER } from './isSensitiveText';

export interface MaskedLine {
  text: string;
  sensitive: boolean;
}

const PEM_END = /-----END (?:[A-Z0-9]+ )*PRIVATE KEY-----/;

/**
 * Splits a text into lines and flags those that may carry a credential. A private key is flagged from its
 * header through its end line, since its body lines look like nothing on their own.
 */
export function maskSensitiveLines(text: string): MaskedLine[] {
  const lines = text.split('\n');
  const result: MaskedLine[] = [];
  let inKey = false;
  for (const line of lines) {
    if (!inKey && PEM_PRIVATE_KEY_HEADER.test(line)) inKey = !PEM_END.test(line);
    else if (inKey && PEM_END.test(line)) {
      result.push({ text: line, sensitive: true });
      inKey = false;
      continue;
    }
    result.push({ text: line, sensitive: inKey || isSensitiveText(line) });
  }
  return result;
}

export function hasSensitiveLine(text: string): boolean {
  return maskSensitiveLines(text).some((line) => line.sensitive);
}

const MARK = '\u0000';

/**
 * The lines of a preview (a cut of a longer text) with their masks judged on the whole text: a private
 * key whose header fell outside the cut stays masked. The preview is taken once of the text and once of
 * a copy whose sensitive lines have every visible character marked; both cuts keep the same positions.
 */
export function maskedPreviewLines(text: string, preview: (value: string) => string): MaskedLine[] {
  const shown = preview(text);
  if (shown === text) return maskSensitiveLines(text);
  const marked = maskSensitiveLines(text)
    .map((line) => (line.sensitive ? line.text.replace(/\S/g, MARK) : line.text))
    .join('\n');
  const markedLines = preview(marked).split('\n');
  return maskSensitiveLines(shown).map((line, index) => ({ text: line.text, sensitive: line.sensitive || (markedLines[index]?.includes(MARK) ?? false) }));
}
