// Syntax colouring for the few languages the consoles show. Prism's token stream is turned
// into React elements, so code is always text and never parsed as markup. Kept out of the kit's
// index: Prism loads only with the sections that show code.
import './prismSetup';
import Prism from 'prismjs';
import 'prismjs/components/prism-bash';
import 'prismjs/components/prism-powershell';
import 'prismjs/components/prism-json';
// The languages of skill packages' files.
import 'prismjs/components/prism-yaml';
import 'prismjs/components/prism-typescript';
import 'prismjs/components/prism-jsx';
import 'prismjs/components/prism-tsx';
import 'prismjs/components/prism-scss';
import 'prismjs/components/prism-python';
import 'prismjs/components/prism-toml';
import 'prismjs/components/prism-ini';
import type { ReactNode } from 'react';

import './highlight.css';

export type CodeLanguage = 'bash' | 'powershell' | 'json';

function tokenClass(token: Prism.Token): string {
  const aliases = Array.isArray(token.alias) ? token.alias : token.alias ? [token.alias] : [];
  return ['token', token.type, ...aliases].join(' ');
}

function render(stream: Prism.TokenStream, path: string): ReactNode {
  if (typeof stream === 'string') return stream;
  if (Array.isArray(stream)) return stream.map((part, index) => render(part, `${path}.${index}`));
  return (
    <span key={path} className={tokenClass(stream)}>
      {render(stream.content, path)}
    </span>
  );
}

export function highlightCode(code: string, language: CodeLanguage): ReactNode {
  const grammar = Prism.languages[language];
  if (!grammar) return code;
  return render(Prism.tokenize(code, grammar), 'c');
}

// Past this size colouring costs more than it helps; the text is shown plain.
const MAX_HIGHLIGHT_CHARS = 200_000;

/**
 * Code in any language Prism knows here, by name or alias ("yml", "sh", "py", ...); undefined
 * when there is no grammar for it or the text is too long to colour.
 */
export function highlightLanguage(code: string, language: string | undefined): ReactNode | undefined {
  if (!language || code.length > MAX_HIGHLIGHT_CHARS) return undefined;
  const grammar = Object.prototype.hasOwnProperty.call(Prism.languages, language) ? Prism.languages[language] : undefined;
  if (!grammar || typeof grammar !== 'object') return undefined;
  return render(Prism.tokenize(code, grammar), 'c');
}

/** A read-only block of highlighted code. */
export function CodeBlock({ code, language, className }: { code: string; language: CodeLanguage; className?: string }) {
  return (
    <pre className={`ui-code-block language-${language}${className ? ` ${className}` : ''}`}>
      <code>{highlightCode(code, language)}</code>
    </pre>
  );
}
