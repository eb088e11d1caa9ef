import { memo } from 'react';
import { Block, type BlockProps } from 'streamdown';

/** Past this, one Markdown block (one paragraph, one table) is shown as its text. */
export const OVERSIZED_BLOCK = 32_768;
/** A fence may be larger: its body is plain code anyway. */
export const OVERSIZED_FENCE = 262_144;

const FENCE = /^ {0,3}(?:`{3,}|~{3,})/;

/**
 * One block of a Markdown answer. Inline parsing of a single huge block grows faster than its
 * length (an agent's five-megabyte one-line answer would freeze the window), so an oversized
 * block is shown as its literal text instead of being parsed.
 */
export const BoundedBlock = memo(function BoundedBlock(props: BlockProps) {
  const { content } = props;
  const fence = FENCE.test(content);
  if (content.length <= (fence ? OVERSIZED_FENCE : OVERSIZED_BLOCK)) return <Block {...props} />;
  return fence ? (
    <pre className="collaboration-chat-panel__code-body collaboration-chat-panel__oversized-block">{content}</pre>
  ) : (
    <p className="collaboration-chat-panel__rich-paragraph collaboration-chat-panel__oversized-block">{content}</p>
  );
});
