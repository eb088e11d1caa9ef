import { useEffect, useRef, type RefObject } from 'react';

import type { MentionToken } from '../../model/composer/mentionScanner';

/** Mirrors the input's text behind it, marking the mention tokens; it scrolls with the input. */
export function MentionHighlight(props: { text: string; tokens: readonly MentionToken[]; inputRef: RefObject<HTMLTextAreaElement | null> }) {
  const layer = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const input = props.inputRef.current;
    if (!input) return undefined;
    const sync = () => {
      if (layer.current) layer.current.scrollTop = input.scrollTop;
    };
    input.addEventListener('scroll', sync);
    sync();
    return () => input.removeEventListener('scroll', sync);
  }, [props.inputRef, props.text]);
  if (props.tokens.length === 0) return null;
  const parts: Array<{ text: string; token: boolean }> = [];
  let at = 0;
  for (const token of props.tokens) {
    if (token.start > at) parts.push({ text: props.text.slice(at, token.start), token: false });
    parts.push({ text: props.text.slice(token.start, token.end), token: true });
    at = token.end;
  }
  parts.push({ text: `${props.text.slice(at)}\n`, token: false });
  return (
    <div ref={layer} className="composer__highlight" aria-hidden>
      {parts.map((part, index) => (part.token ? <mark key={index} className="composer__token">{part.text}</mark> : <span key={index}>{part.text}</span>))}
    </div>
  );
}
