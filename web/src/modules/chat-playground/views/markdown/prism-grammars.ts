import './prism-manual';

import Prism from 'prismjs';
// Bash, PowerShell and JSON come with the kit's highlighter; loading them from both places puts
// them in a shared chunk that runs before Prism's core has started.
import '../../../../ui/highlight/highlightCode';
import 'prismjs/components/prism-clike';
import 'prismjs/components/prism-markup';
import 'prismjs/components/prism-css';
import 'prismjs/components/prism-javascript';
import 'prismjs/components/prism-typescript';
import 'prismjs/components/prism-jsx';
import 'prismjs/components/prism-tsx';
import 'prismjs/components/prism-yaml';
import 'prismjs/components/prism-toml';
import 'prismjs/components/prism-ini';
import 'prismjs/components/prism-python';
import 'prismjs/components/prism-java';
import 'prismjs/components/prism-kotlin';
import 'prismjs/components/prism-go';
import 'prismjs/components/prism-rust';
import 'prismjs/components/prism-c';
import 'prismjs/components/prism-cpp';
import 'prismjs/components/prism-csharp';
import 'prismjs/components/prism-sql';
import 'prismjs/components/prism-markdown';
import 'prismjs/components/prism-diff';
import 'prismjs/components/prism-docker';
import 'prismjs/components/prism-ruby';
import 'prismjs/components/prism-php';
import 'prismjs/components/prism-swift';

Prism.manual = true;

export interface CodePiece {
  text: string;
  className?: string;
}

function flatten(stream: Prism.TokenStream, classes: string[], out: CodePiece[]): void {
  if (typeof stream === 'string') {
    out.push(classes.length > 0 ? { text: stream, className: classes.join(' ') } : { text: stream });
    return;
  }
  if (Array.isArray(stream)) {
    for (const part of stream) flatten(part, classes, out);
    return;
  }
  const alias = stream.alias === undefined ? [] : Array.isArray(stream.alias) ? stream.alias : [stream.alias];
  flatten(stream.content, [...classes, 'token', stream.type, ...alias], out);
}

/**
 * Code as lines of pieces: highlighted when a grammar exists and the code is complete, else
 * plain. Tokens become React text, so no markup of the code ever reaches the page.
 */
export function highlightLines(code: string, language: string, complete: boolean): CodePiece[][] {
  const candidate: unknown = complete && Object.hasOwn(Prism.languages, language) ? Prism.languages[language] : undefined;
  const grammar = typeof candidate === 'object' && candidate !== null ? (candidate as Prism.Grammar) : undefined;
  const pieces: CodePiece[] = [];
  if (grammar) flatten(Prism.tokenize(code, grammar), [], pieces);
  else pieces.push({ text: code });
  const lines: CodePiece[][] = [[]];
  for (const piece of pieces) {
    const parts = piece.text.split('\n');
    parts.forEach((part, index) => {
      if (index > 0) lines.push([]);
      if (part) lines[lines.length - 1]!.push(piece.className ? { text: part, className: piece.className } : { text: part });
    });
  }
  return lines;
}
