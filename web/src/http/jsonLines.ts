/**
 * Splits decoded text into JSON Lines: every complete line is trimmed and, when not empty,
 * parsed; the text after the last newline waits for the next piece (or the end).
 */
export class JsonLinesSplitter {
  private pending = '';

  /** Parses every line that the new text completes; throws on a line that is not JSON. */
  push(text: string, out: unknown[] = []): unknown[] {
    const data = this.pending === '' ? text : this.pending + text;
    let start = 0;
    let newline = data.indexOf('\n', start);
    while (newline !== -1) {
      parseLine(data.slice(start, newline), out);
      start = newline + 1;
      newline = data.indexOf('\n', start);
    }
    this.pending = start === 0 ? data : data.slice(start);
    return out;
  }

  /** The last line, which may lack its newline. */
  end(out: unknown[] = []): unknown[] {
    const rest = this.pending;
    this.pending = '';
    parseLine(rest, out);
    return out;
  }
}

function isJsonWhitespace(code: number): boolean {
  return code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09;
}

function parseLine(line: string, out: unknown[]): void {
  if (line.length === 0) return;
  // JSON.parse ignores the white space around a value itself; trimming is needed only to
  // recognise a blank line, so a line that starts with a value is parsed as it is.
  if (!isJsonWhitespace(line.charCodeAt(0))) {
    out.push(JSON.parse(line));
    return;
  }
  const text = line.trim();
  if (text !== '') out.push(JSON.parse(text));
}
