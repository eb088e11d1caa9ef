// The preview's highlighter: Prism with the grammars package files commonly use. Prism escapes
// the text it is given, so its markup is the only HTML the preview inserts.
import Prism from 'prismjs';
import 'prismjs/components/prism-json';
import 'prismjs/components/prism-yaml';
import 'prismjs/components/prism-typescript';
import 'prismjs/components/prism-jsx';
import 'prismjs/components/prism-tsx';
import 'prismjs/components/prism-scss';
import 'prismjs/components/prism-bash';
import 'prismjs/components/prism-powershell';
import 'prismjs/components/prism-python';
import 'prismjs/components/prism-toml';
import 'prismjs/components/prism-ini';

// Past this size highlighting costs more than it helps; the text is shown plain.
const MAX_HIGHLIGHT_CHARS = 200_000;

/** Highlighted HTML of the code, or undefined when the language has no grammar here. */
export function highlightCode(code: string, language: string | undefined): string | undefined {
  if (!language || code.length > MAX_HIGHLIGHT_CHARS) return undefined;
  const grammar = Object.prototype.hasOwnProperty.call(Prism.languages, language) ? Prism.languages[language] : undefined;
  if (!grammar || typeof grammar !== 'object') return undefined;
  return Prism.highlight(code, grammar, language);
}
