import { memo, type ComponentProps } from 'react';
import ReactMarkdown, { type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';

import { safeSummaryUrl } from '../model/summaryUrl';

function SummaryLink({ href, children, node: _node, ...rest }: ComponentProps<'a'> & { node?: unknown }) {
  if (!href) return <span>{children}</span>;
  return (
    <a {...rest} href={href} target="_blank" rel="nofollow noopener noreferrer">
      {children}
    </a>
  );
}

// An image that is not https shows its alt text instead.
function SummaryImage({ src, alt, node: _node, ...rest }: ComponentProps<'img'> & { node?: unknown }) {
  if (typeof src !== 'string' || src === '') return alt ? <span>{alt}</span> : null;
  return <img {...rest} src={src} alt={alt ?? ''} loading="lazy" referrerPolicy="no-referrer" />;
}

const COMPONENTS: Components = { a: SummaryLink, img: SummaryImage };
const REMARK_PLUGINS = [remarkGfm];

/** A task's summary: GitHub-flavoured Markdown with raw HTML left out. */
export const BotSummaryMarkdown = memo(function BotSummaryMarkdown({ content }: { content: string }) {
  return (
    <div className="bot-workspace__summary">
      <ReactMarkdown skipHtml remarkPlugins={REMARK_PLUGINS} components={COMPONENTS} urlTransform={(url, key) => safeSummaryUrl(url, key === 'src' ? 'image' : 'link')}>
        {content}
      </ReactMarkdown>
    </div>
  );
});
