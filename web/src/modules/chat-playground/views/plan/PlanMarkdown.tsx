import { PlanParagraphs } from './PlanText';

/** A plan's completion report. */
export function PlanMarkdown({ text }: { text: string }) {
  return <PlanParagraphs text={text} className="chat-plan-card__content" />;
}
