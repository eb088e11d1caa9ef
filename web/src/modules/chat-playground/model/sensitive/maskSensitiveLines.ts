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
