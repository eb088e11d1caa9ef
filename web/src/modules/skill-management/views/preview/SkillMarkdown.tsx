import { useState, type ReactNode } from 'react';
import ReactMarkdown, { type Components } from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { Check, Copy } from 'lucide-react';

import { useTranslation } from '../../../../i18n';
import { useCopyToClipboard } from '../../../../ui';
import { highlightLanguage } from '../../../../ui/highlight';
import { isSafeImage, isSafeLink, remarkHtmlAsText } from './safeMarkdown';

const COPIED_MS = 1_500;

export function CopyButton({ text }: { text: string }) {
  const { t } = useTranslation('skill-management');
  const copy = useCopyToClipboard();
  const [copied, setCopied] = useState(false);
  const label = copied ? t('viewModal.copyPreviewSuccess') : t('viewModal.copyPreview');
  return (
    <button
      type="button"
      className="skill-preview-copy"
      aria-label={label}
      title={label}
      onClick={() => {
        void copy(text).then((ok) => {
          if (!ok) return;
          setCopied(true);
          window.setTimeout(() => setCopied(false), COPIED_MS);
        });
      }}
    >
      {copied ? <Check size={14} aria-hidden /> : <Copy size={14} aria-hidden />}
    </button>
  );
}

/** Prism's tokens as React elements: the code stays text and is never parsed as markup. */
export function HighlightedCode({ code, language }: { code: string; language?: string }) {
  const tokens = highlightLanguage(code, language);
  return tokens === undefined ? <code>{code}</code> : <code className={`language-${language}`}>{tokens}</code>;
}

function textOf(children: ReactNode): string {
  if (typeof children === 'string' || typeof children === 'number') return String(children);
  if (Array.isArray(children)) return children.map(textOf).join('');
  return '';
}

const components: Components = {
  a: ({ href, children }) =>
    isSafeLink(href) ? (
      <a href={href} target="_blank" rel="noopener noreferrer nofollow">
        {children}
      </a>
    ) : (
      <span>{children}</span>
    ),
  img: ({ src, alt }) => (typeof src === 'string' && isSafeImage(src) ? <img src={src} alt={alt ?? ''} referrerPolicy="no-referrer" loading="lazy" /> : <span>{alt}</span>),
  table: ({ children }) => (
    <div className="skill-preview-table-shell">
      <table>{children}</table>
    </div>
  ),
  pre: ({ children }) => {
    const child = Array.isArray(children) ? children[0] : children;
    const props = (child as { props?: { className?: string; children?: ReactNode } } | undefined)?.props;
    const code = textOf(props?.children).replace(/\n$/, '');
    const language = /language-([\w+-]+)/.exec(props?.className ?? '')?.[1]?.toLowerCase();
    return (
      <div className="skill-preview-code-block">
        <CopyButton text={code} />
        <pre>
          <HighlightedCode code={code} language={language} />
        </pre>
      </div>
    );
  },
};

export function SkillMarkdown({ source }: { source: string }) {
  return (
    <div className="skill-preview-markdown">
      <ReactMarkdown remarkPlugins={[remarkGfm, remarkHtmlAsText]} components={components} urlTransform={(url) => url}>
        {source}
      </ReactMarkdown>
    </div>
  );
}
