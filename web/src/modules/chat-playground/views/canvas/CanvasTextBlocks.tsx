import { ExternalLink } from 'lucide-react';

import { useLocale } from '../../../../i18n';
import { Badge, type BadgeTone } from '../../../../ui';
import { noteBlockSchema, platformLinkBlockSchema, readBlockProps, statusBlockSchema, summaryBlockSchema } from '../../model/canvas/canvasBlockProps';
import { safeLinkHref } from '../../model/safe-url';
import { MarkdownBlock } from '../markdown/MarkdownBlock';
import { CanvasBlockFrame } from './CanvasBlockFrame';

export function toneOf(value: string | undefined): BadgeTone {
  const text = value?.toLowerCase() ?? '';
  if (/(critical|error|fail|danger|high|blocked|rejected)/.test(text)) return 'danger';
  if (/(warn|degraded|medium|pending|waiting)/.test(text)) return 'warning';
  if (/(ok|healthy|success|resolved|done|completed|approved|low)/.test(text)) return 'success';
  return 'default';
}

export function AgentStatusBlock({ props }: { props: Record<string, unknown> }) {
  const block = readBlockProps(statusBlockSchema, props);
  return (
    <CanvasBlockFrame kind="status" title={block.title}>
      {block.status ? <Badge tone={toneOf(block.status)}>{block.status}</Badge> : null}
      {block.message ?? block.summary ? <p>{block.message ?? block.summary}</p> : null}
      {block.updated_at ? <p className="chat-canvas-block__meta">{block.updated_at}</p> : null}
    </CanvasBlockFrame>
  );
}

export function AgentSummaryBlock({ props }: { props: Record<string, unknown> }) {
  const block = readBlockProps(summaryBlockSchema, props);
  const text = block.text ?? block.summary ?? block.content;
  return (
    <CanvasBlockFrame kind="summary" title={block.title}>
      {text ? <p className="chat-canvas-block__text">{text}</p> : null}
    </CanvasBlockFrame>
  );
}

export function AgentNoteBlock({ props }: { props: Record<string, unknown> }) {
  const block = readBlockProps(noteBlockSchema, props);
  const text = block.text ?? block.content;
  return (
    <CanvasBlockFrame kind="note" title={block.title}>
      {text ? <MarkdownBlock text={text} /> : null}
    </CanvasBlockFrame>
  );
}

export function AgentPlatformLinkBlock({ props }: { props: Record<string, unknown> }) {
  const { t } = useLocale('chat');
  const block = readBlockProps(platformLinkBlockSchema, props);
  const href = safeLinkHref(block.url);
  const label = block.label ?? block.url ?? t('canvas.openLink');
  return (
    <CanvasBlockFrame kind="platform_link" title={block.title}>
      {href && /^https?:/i.test(href) ? (
        <a className="chat-canvas-block__link" href={href} target="_blank" rel="noopener noreferrer">
          {label}
          <ExternalLink aria-hidden="true" />
        </a>
      ) : (
        <span>{label}</span>
      )}
      {block.description ? <p className="chat-canvas-block__meta">{block.description}</p> : null}
    </CanvasBlockFrame>
  );
}
