import { memo } from 'react';
import { Block, type BlockProps } from 'streamdown';

/** Past this, one Markdown block (one paragraph, one table) is shown as its text. */
export const OVERSIZED_BLOCK = 32_768;
/** A fence may be larger: its body is plain code anyway. */
export const OVERSIZED_FENCE = 262_144;

const FENCE = /^ {0,3}(?:`{3,}|~{3,})/;

function isOversized(content: string): boolean {
  return content.length > (FENCE.test(content) ? OVERSIZED_FENCE : OVERSIZED_BLOCK);
}

/** Whether any block of a text is too large to parse; ordinary answers skip the guard entirely. */
export function hasOversizedBlock(source: string, split: (markdown: string) => string[]): boolean {
  return source.length > OVERSIZED_BLOCK && split(source).some(isOversized);
}

/**
 * One block of a Markdown answer. Inline parsing of a single huge block grows faster than its
 * length (an agent's five-megabyte one-line answer would freeze the window), so an oversized
 * block is shown as its literal text instead of being parsed.
 */
export const BoundedBlock = memo(function BoundedBlock(props: BlockProps) {
  const { content } = props;
  if (!isOversized(content)) return <Block {...props} />;
  return FENCE.test(content) ? (
    <pre className="collaboration-chat-panel__code-body collaboration-chat-panel__oversized-block">{content}</pre>
  ) : (
    <p className="collaboration-chat-panel__rich-paragraph collaboration-chat-panel__oversized-block">{content}</p>
  );
});
