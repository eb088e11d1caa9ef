type PathStep = string | number;

/**
 * Offsets [start, end) of the JSON string literal (quotes included) at `path` in a JSON text, or
 * undefined. Like JSON.parse, the last of duplicate keys wins. The text must be valid JSON.
 */
export function jsonStringRange(text: string, path: readonly PathStep[]): [number, number] | undefined {
  let index = 0;
  let found: [number, number] | undefined;

  const skipSpace = () => {
    while (index < text.length && ' \t\n\r'.includes(text[index] as string)) index += 1;
  };
  const readString = (): string => {
    const start = index;
    index += 1;
    while (index < text.length && text[index] !== '"') index += text[index] === '\\' ? 2 : 1;
    index += 1;
    return JSON.parse(text.slice(start, index)) as string;
  };
  const readValue = (depth: number, onPath: boolean): void => {
    skipSpace();
    const char = text[index];
    const want = onPath ? path[depth] : undefined;
    if (char === '{') {
      index += 1;
      skipSpace();
      while (text[index] !== '}') {
        skipSpace();
        const key = readString();
        skipSpace();
        index += 1; // colon
        readValue(depth + 1, onPath && typeof want === 'string' && key === want);
        skipSpace();
        if (text[index] === ',') index += 1;
        skipSpace();
      }
      index += 1;
    } else if (char === '[') {
      index += 1;
      skipSpace();
      let item = 0;
      while (text[index] !== ']') {
        readValue(depth + 1, onPath && want === item);
        item += 1;
        skipSpace();
        if (text[index] === ',') index += 1;
        skipSpace();
      }
      index += 1;
    } else if (char === '"') {
      const start = index;
      readString();
      if (onPath && depth === path.length) found = [start, index];
    } else {
      while (index < text.length && !',]} \t\n\r'.includes(text[index] as string)) index += 1;
    }
  };
  readValue(0, true);
  return found;
}
