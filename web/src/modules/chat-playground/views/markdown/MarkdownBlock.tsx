import { memo, useMemo, useState } from 'react';
import remarkGfm from 'remark-gfm';
import { parseMarkdownIntoBlocks, Streamdown, type Components } from 'streamdown';

import { cx } from '../../../../ui/cx';
import { boundMarkdownNesting } from '../../model/bound-nesting';
import { reflowJavaFences } from '../../model/java-reflow';
import { useMentionParticipants } from '../document/MentionParticipantsContext';
import { BoundedBlock } from './BoundedBlock';
import { MARKDOWN_COMPONENTS, markdownUrlTransform } from './markdown-components';
import { OversizedBlockCheck } from './OversizedBlockCheck';
import { remarkChatMentions } from './remark-chat-mentions';
import { remarkLiteralHtml } from './remark-literal-html';

import './markdown.css';

// No rehype stage at all: the literal-HTML step leaves no markup to parse, and links and
// images are judged by the URL transform and the components.
const REHYPE_PLUGINS: never[] = [];

/** What a surface adds to chat Markdown: the report module brings TeX and its own link rule, so they load only with reports. */
export interface MarkdownSurface {
  remark: readonly unknown[];
  rehype: readonly unknown[];
  components?: Components;
  urlTransform?: (url: string, key: string) => string | null;
}
const CONTROLS = { table: false, code: false, mermaid: false, image: false } as const;

/**
 * A finished answer is parsed whole (references and footnotes resolve across blocks), unless
 * it is this long: then it is drawn block by block like a streaming one, so each block's size
 * is bounded and a hostile answer cannot freeze the window.
 */
export const WHOLE_PARSE_LIMIT = 65_536;

/**
 * Chat Markdown (GitHub flavour) drawn block by block: while an answer streams only its last,
 * open block is parsed again; closed blocks keep their elements.
 */
export const MarkdownBlock = memo(function MarkdownBlock({
  text,
  isStreaming = false,
  className,
  surface,
}: {
  text: string;
  isStreaming?: boolean;
  className?: string;
  /** Report additions (TeX, the report link rule), handed in by the report module so they load only with reports. */
  surface?: MarkdownSurface;
}) {
  const { dictionary } = useMentionParticipants();
  const remarkPlugins = useMemo(
    () => [[remarkGfm, {}], ...(surface?.remark ?? []), remarkLiteralHtml, [remarkChatMentions, { dictionary }]] as never[],
    [dictionary, surface],
  );
  const source = useMemo(() => reflowJavaFences(boundMarkdownNesting(text)), [text]);
  const blockwise = isStreaming || source.length > WHOLE_PARSE_LIMIT;
  // The size guard is one more component per block; only an answer that needs it pays for it.
  const [oversized] = useState(() => new OversizedBlockCheck(parseMarkdownIntoBlocks));
  const guarded = useMemo(() => oversized.check(source), [oversized, source]);
  return (
    <div className={cx('collaboration-chat-panel__rich-markdown', className)}>
      <Streamdown
        mode={blockwise ? 'streaming' : 'static'}
        parseIncompleteMarkdown={isStreaming}
        isAnimating={isStreaming}
        controls={CONTROLS}
        components={surface?.components ?? MARKDOWN_COMPONENTS}
        remarkPlugins={remarkPlugins}
        rehypePlugins={(surface?.rehype ?? REHYPE_PLUGINS) as never[]}
        urlTransform={surface?.urlTransform ?? markdownUrlTransform}
        lineNumbers={false}
        BlockComponent={guarded ? BoundedBlock : undefined}
      >
        {source}
      </Streamdown>
    </div>
  );
});
