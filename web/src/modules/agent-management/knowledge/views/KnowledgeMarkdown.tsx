import { memo, type ComponentProps } from 'react';
import ReactMarkdown, { type Components } from 'react-markdown';
import remarkBreaks from 'remark-breaks';
import remarkGfm from 'remark-gfm';

import { markdownNestingDepth, MAX_MARKDOWN_NESTING } from '../model/markdownNesting';
import { resolveNoteUrl } from '../model/noteUrl';
import { remarkHtmlAsText } from './remarkHtmlAsText';

const REMARK_PLUGINS = [remarkGfm, remarkHtmlAsText, remarkBreaks];

function NoteLink({ href, children, node: _node, ...rest }: ComponentProps<'a'> & { node?: unknown }) {
  if (!href) return <span>{children}</span>;
  return (
    <a {...rest} href={href} target="_blank" rel="nofollow noopener noreferrer">
      {children}
    </a>
  );
}

function NoteImage({ src, alt, node: _node, ...rest }: ComponentProps<'img'> & { node?: unknown }) {
  if (typeof src !== 'string' || src === '') return alt ? <span className="workspace-knowledge__image-alt">{alt}</span> : null;
  return <img {...rest} src={src} alt={alt ?? ''} loading="lazy" referrerPolicy="no-referrer" />;
}

const COMPONENTS: Components = { a: NoteLink, img: NoteImage };

export interface KnowledgeMarkdownProps {
  content: string;
  docDomain: string | null;
}

/** One Markdown part of a note: GitHub flavour, newlines as breaks, checked links and images. */
export const KnowledgeMarkdown = memo(function KnowledgeMarkdown({ content, docDomain }: KnowledgeMarkdownProps) {
  if (markdownNestingDepth(content) > MAX_MARKDOWN_NESTING) {
    return <pre className="workspace-knowledge__markdown workspace-knowledge__markdown--plain">{content}</pre>;
  }
  return (
    <div className="workspace-knowledge__markdown">
      <ReactMarkdown
        remarkPlugins={REMARK_PLUGINS}
        components={COMPONENTS}
        urlTransform={(url, key) => resolveNoteUrl(url, key === 'src' ? 'image' : 'link', docDomain) ?? null}
      >
        {content}
      </ReactMarkdown>
    </div>
  );
});
