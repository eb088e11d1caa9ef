import { memo, useMemo } from 'react';

import { highlightLines } from './prism-grammars';

const ZERO_WIDTH_SPACE = '\u200b';

/** Highlighted code, one span per line; an empty inner line keeps its height. */
export const CodeView = memo(function CodeView({ code, language, complete = true }: { code: string; language: string; complete?: boolean }) {
  const lines = useMemo(() => highlightLines(code, language, complete), [code, language, complete]);
  return (
    <code className="collaboration-chat-panel__code" data-language={language}>
      {lines.map((pieces, index) => (
        <span className="collaboration-chat-panel__code-line" key={index}>
          {pieces.length === 0 && index < lines.length - 1
            ? ZERO_WIDTH_SPACE
            : pieces.map((piece, at) =>
                piece.className ? (
                  <span className={piece.className} key={at}>
                    {piece.text}
                  </span>
                ) : (
                  piece.text
                ),
              )}
          {index < lines.length - 1 ? '\n' : null}
        </span>
      ))}
    </code>
  );
});
