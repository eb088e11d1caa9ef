import Markdown, { type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';

const SAFE_LINK = /^(https?:|mailto:)/i;

/** Whether a prompt link may be followed: web and mail addresses, and fragments of this page. */
export function promptLinkKind(href: string | undefined): 'fragment' | 'external' | null {
  const value = (href ?? '').trim();
  if (value.startsWith('#')) return 'fragment';
  return SAFE_LINK.test(value) ? 'external' : null;
}

const components: Components = {
  a: ({ href, children }) => {
    const kind = promptLinkKind(href);
    if (kind === 'fragment') return <a href={href}>{children}</a>;
    if (kind === 'external') {
      return (
        <a href={href} target="_blank" rel="noopener noreferrer">
          {children}
        </a>
      );
    }
    return <span>{children}</span>;
  },
  // Images are never fetched from a prompt: their alt text stands in.
  img: ({ alt, src }) => <span className="prompt-markdown__image">{alt || (typeof src === 'string' && src) || '![]'}</span>,
  input: ({ checked, type }) => (type === 'checkbox' ? <span>{checked ? '[x] ' : '[ ] '}</span> : null),
  table: ({ children }) => (
    <div className="prompt-markdown__table">
      <table>{children}</table>
    </div>
  ),
};

/** A task prompt as Markdown of the GitHub dialect; raw HTML stays text. */
export function PromptMarkdown({ text }: { text: string }) {
  return (
    <div className="prompt-markdown">
      <Markdown remarkPlugins={[remarkGfm]} components={components} skipHtml={false} urlTransform={(url) => url}>
        {text}
      </Markdown>
    </div>
  );
}
