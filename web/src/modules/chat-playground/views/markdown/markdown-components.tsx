import type { ComponentProps, ReactNode } from 'react';
import { useIsCodeFenceIncomplete, type Components, type ExtraProps } from 'streamdown';

import { FileTypeBadge } from '../../../../ui';
import { normalizeCodeLanguage } from '../../model/code-language';
import { isDownloadLink } from '../../model/download-link';
import { reflowJavaLine } from '../../model/java-reflow';
import { sanitizeReportLink } from '../../model/report/sanitize-report-link';
import { isExternalHttpLink, safeImageSrc, safeLinkHref } from '../../model/safe-url';
import { useMentionParticipants } from '../document/MentionParticipantsContext';
import { hastChild, hastText } from './hast-text';
import { MarkdownCodeBlock } from './MarkdownCodeBlock';

export const INCOMPLETE_LINK = 'streamdown:incomplete-link';

function MarkdownLink({ href, children, node }: ComponentProps<'a'> & ExtraProps) {
  const safe = href && href !== INCOMPLETE_LINK ? safeLinkHref(href) : undefined;
  if (!safe) return <span className="collaboration-chat-panel__rich-link-text">{children}</span>;
  const text = hastText(node);
  const external = isExternalHttpLink(safe);
  const common = { href: safe, ...(external ? { target: '_blank', rel: 'noopener noreferrer' } : {}) };
  if (isDownloadLink(safe, text)) {
    return (
      <a {...common} className="collaboration-chat-panel__rich-download-link">
        <FileTypeBadge fileName={text || safe} size="sm" />
        <span className="collaboration-chat-panel__rich-link-label">{children}</span>
      </a>
    );
  }
  return (
    <a {...common} className="collaboration-chat-panel__rich-link">
      {children}
    </a>
  );
}

function MarkdownImage({ src, alt }: ComponentProps<'img'> & ExtraProps) {
  const safe = typeof src === 'string' ? safeImageSrc(src) : undefined;
  if (!safe) return alt ? <span className="collaboration-chat-panel__rich-image-alt">{alt}</span> : null;
  return <img className="collaboration-chat-panel__rich-image" src={safe} alt={alt ?? ''} loading="lazy" referrerPolicy="no-referrer" />;
}

function InlineCode({ children }: ComponentProps<'code'> & ExtraProps) {
  return (
    <code className="collaboration-chat-panel__inline-code" data-streamdown="inline-code">
      {children}
    </code>
  );
}

function languageOf(code: { properties?: Record<string, unknown> } | undefined): string {
  const classes = code?.properties?.className;
  const list = Array.isArray(classes) ? classes : typeof classes === 'string' ? classes.split(/\s+/) : [];
  const marked = list.find((entry): entry is string => typeof entry === 'string' && entry.startsWith('language-'));
  return normalizeCodeLanguage(marked?.slice('language-'.length));
}

function FencedCode({ node }: ComponentProps<'pre'> & ExtraProps) {
  const incomplete = useIsCodeFenceIncomplete();
  const code = hastChild(node, 'code');
  const language = languageOf(code);
  let text = hastText(code).replace(/\n$/, '');
  if (language === 'java') text = reflowJavaLine(text);
  return <MarkdownCodeBlock code={text} language={language} incomplete={incomplete} />;
}

function MarkdownTable({ children }: ComponentProps<'table'> & ExtraProps) {
  return (
    <div className="collaboration-chat-panel__rich-table" data-streamdown="table-wrapper">
      <table>{children}</table>
    </div>
  );
}

function ChatMention({ children, node }: { children?: ReactNode } & ExtraProps) {
  const { byId } = useMentionParticipants();
  const properties = node?.properties ?? {};
  const id = typeof properties.dataParticipantId === 'string' ? properties.dataParticipantId : '';
  const participant = byId.get(id);
  const title = participant?.title ?? (typeof properties.title === 'string' ? properties.title : undefined);
  const skill = (participant?.type ?? properties.dataParticipantType) === 'skill';
  return (
    <span className={`collaboration-chat-panel__inline-mention${skill ? ' collaboration-chat-panel__inline-mention--skill' : ''}`} title={title}>
      {children}
    </span>
  );
}

/** Element overrides of chat Markdown; one stable object so closed blocks stay memoised. */
export const MARKDOWN_COMPONENTS: Components = {
  a: MarkdownLink,
  img: MarkdownImage,
  code: InlineCode,
  pre: FencedCode,
  table: MarkdownTable,
  'chat-mention': ChatMention as Components[string],
};

/** Only safe link and image addresses reach the elements at all; the components check again. */
export function markdownUrlTransform(url: string, key: string): string | null {
  if (key === 'href') return url === INCOMPLETE_LINK ? url : (safeLinkHref(url) ?? null);
  if (key === 'src') return safeImageSrc(url) ?? null;
  return null;
}

/** In a report, fragments and root-relative paths are links too (the report's link rule decides). */
export function reportUrlTransform(url: string, key: string): string | null {
  if (key === 'href') return sanitizeReportLink(url) ?? null;
  return markdownUrlTransform(url, key);
}
