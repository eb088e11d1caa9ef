import { memo, useMemo } from 'react';
import remarkGfm from 'remark-gfm';
import { Streamdown } from 'streamdown';

import { cx } from '../../../../ui/cx';
import { boundMarkdownNesting } from '../../model/bound-nesting';
import { reflowJavaFences } from '../../model/java-reflow';
import { useMentionParticipants } from '../document/MentionParticipantsContext';
import { MARKDOWN_COMPONENTS, markdownUrlTransform } from './markdown-components';
import { remarkChatMentions } from './remark-chat-mentions';
import { remarkLiteralHtml } from './remark-literal-html';

import './markdown.css';

// No rehype stage at all: the literal-HTML step leaves no markup to parse, and links and
// images are judged by the URL transform and the components.
const REHYPE_PLUGINS: never[] = [];

export interface MarkdownMathPlugins {
  remark: readonly unknown[];
  rehype: readonly unknown[];
}
const CONTROLS = { table: false, code: false, mermaid: false, image: false } as const;

/**
 * Chat Markdown (GitHub flavour) drawn block by block: while an answer streams only its last,
 * open block is parsed again; closed blocks keep their elements.
 */
export const MarkdownBlock = memo(function MarkdownBlock({
  text,
  isStreaming = false,
  className,
  math,
}: {
  text: string;
  isStreaming?: boolean;
  className?: string;
  /** TeX support, handed in by the report module so KaTeX loads only with reports. */
  math?: MarkdownMathPlugins;
}) {
  const { dictionary } = useMentionParticipants();
  const remarkPlugins = useMemo(
    () => [[remarkGfm, {}], ...(math?.remark ?? []), remarkLiteralHtml, [remarkChatMentions, { dictionary }]] as never[],
    [dictionary, math],
  );
  const source = useMemo(() => reflowJavaFences(boundMarkdownNesting(text)), [text]);
  return (
    <div className={cx('collaboration-chat-panel__rich-markdown', className)}>
      <Streamdown
        mode={isStreaming ? 'streaming' : 'static'}
        parseIncompleteMarkdown={isStreaming}
        isAnimating={isStreaming}
        controls={CONTROLS}
        components={MARKDOWN_COMPONENTS}
        remarkPlugins={remarkPlugins}
        rehypePlugins={(math?.rehype ?? REHYPE_PLUGINS) as never[]}
        urlTransform={markdownUrlTransform}
        lineNumbers={false}
      >
        {source}
      </Streamdown>
    </div>
  );
});
