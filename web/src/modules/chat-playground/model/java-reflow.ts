/**
 * Agents sometimes write a whole Java class on one line. Such a line is broken at braces and
 * statement ends, four spaces per brace level; quoted text is copied untouched.
 */
export function reflowJavaLine(code: string): string {
  const trimmed = code.trim();
  if (trimmed.includes('\n') || !/[{};]/.test(trimmed)) return code;
  const lines: { depth: number; text: string }[] = [];
  let current = '';
  let depth = 0;
  let parens = 0;
  const flush = (atDepth: number) => {
    lines.push({ depth: atDepth, text: current });
    current = '';
  };
  for (let i = 0; i < trimmed.length; i += 1) {
    const char = trimmed[i]!;
    if (char === '"' || char === "'" || char === '`') {
      let end = i + 1;
      while (end < trimmed.length && trimmed[end] !== char) end += trimmed[end] === '\\' ? 2 : 1;
      current += trimmed.slice(i, end + 1);
      i = end;
      continue;
    }
    if (char === '(') parens += 1;
    else if (char === ')') parens = Math.max(0, parens - 1);
    if (char === '{') {
      current += char;
      flush(depth);
      depth += 1;
    } else if (char === '}') {
      flush(depth);
      depth = Math.max(0, depth - 1);
      current = '}';
      flush(depth);
    } else if (char === ';' && parens === 0) {
      current += char;
      flush(depth);
    } else {
      current += char;
    }
  }
  flush(depth);
  const out = lines
    .map(({ depth: level, text }) => ({ level, text: text.trim() }))
    .filter(({ text }) => text !== '')
    .map(({ level, text }) => `${'    '.repeat(level)}${text}`);
  return out.length > 1 ? out.join('\n') : code;
}

const FENCE_OPEN = /^( {0,3})(`{3,}|~{3,})([^\n]*)$/;

function isJavaInfo(info: string): boolean {
  return (info.trim().split(/\s+/, 1)[0] ?? '').toLowerCase() === 'java';
}

/** Reflows the one-line bodies of every Java fence of a Markdown text, the unclosed last one included. */
export function reflowJavaFences(markdown: string): string {
  // A plain word test first: it stays linear however hostile the text is.
  if (!/java/i.test(markdown) || !/`{3}|~{3}/.test(markdown)) return markdown;
  const lines = markdown.split('\n');
  const out: string[] = [];
  let index = 0;
  while (index < lines.length) {
    const line = lines[index]!;
    const open = FENCE_OPEN.exec(line);
    if (!open || (open[2]![0] === '`' && open[3]!.includes('`'))) {
      out.push(line);
      index += 1;
      continue;
    }
    const marker = open[2]!;
    const close = new RegExp(`^ {0,3}${marker[0] === '`' ? '`' : '~'}{${marker.length},}\\s*$`);
    let end = index + 1;
    while (end < lines.length && !close.test(lines[end]!)) end += 1;
    const body = lines.slice(index + 1, end);
    out.push(line);
    if (isJavaInfo(open[3]!) && body.length > 0) {
      const meaningful = body.filter((entry) => entry.trim() !== '');
      out.push(...(meaningful.length === 1 ? reflowJavaLine(meaningful[0]!).split('\n') : body));
    } else {
      out.push(...body);
    }
    if (end < lines.length) out.push(lines[end]!);
    index = end + 1;
  }
  return out.join('\n');
}
