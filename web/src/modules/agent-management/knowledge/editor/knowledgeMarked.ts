import { Marked } from 'marked';

/**
 * The one Markdown lexer of the note editor: the round-trip reader cuts a note into pieces with it
 * and the rich editor parses each piece with it, so both see the same block boundaries (the
 * editor's own tokenizers are registered on this instance, never on the shared default).
 */
export function createKnowledgeMarked(): Marked {
  return new Marked({ gfm: true, breaks: true });
}
