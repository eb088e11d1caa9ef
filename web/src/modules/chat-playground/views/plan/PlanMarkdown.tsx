import { MarkdownBlock } from '../markdown/MarkdownBlock';

/** A plan's completion report, drawn as chat Markdown. */
export function PlanMarkdown({ text }: { text: string }) {
  return <MarkdownBlock text={text} className="chat-plan-card__content" />;
}
