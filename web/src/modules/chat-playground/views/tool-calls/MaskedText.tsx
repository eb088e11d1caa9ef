import { useMemo } from 'react';

import { maskedPreviewLines } from '../../model/sensitive/maskSensitiveLines';

/**
 * A command or output drawn line by line; lines that may carry credentials read as a mask until the card's
 * "Show" reveals them. Copying from the card's copy button always takes the full text.
 */
export function MaskedText({ text, revealed, hiddenLabel, preview }: {
  text: string;
  revealed: boolean;
  hiddenLabel: string;
  /** The cut of a streaming text that is shown; masks are still judged on the whole text. */
  preview?: (value: string) => string;
}) {
  const lines = useMemo(() => maskedPreviewLines(text, preview ?? ((value) => value)), [text, preview]);
  return (
    <>
      {lines.map((line, index) => (
        <span key={index} className={line.sensitive ? 'chat-masked-line chat-masked-line--sensitive' : 'chat-masked-line'}>
          {line.sensitive && !revealed ? <span className="chat-masked-line__mask">{hiddenLabel}</span> : line.text}
          {index < lines.length - 1 ? '\n' : null}
        </span>
      ))}
    </>
  );
}
