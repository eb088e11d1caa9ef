import type { ReactNode } from 'react';

import type { InputContext } from '../model/scheduledJob';
import { promptMarkIsIntact } from '../model/promptEntities';

/** The prompt's text drawn behind the textarea, with each intact mark highlighted. */
export function PromptMarkOverlay({ text, context, scrollTop }: { text: string; context: InputContext; scrollTop: number }) {
  const marks = [
    ...context.skills.filter((entity) => promptMarkIsIntact(text, entity, '/')),
    ...context.references.filter((entity) => promptMarkIsIntact(text, entity, '@')),
  ].sort((a, b) => a.start_utf16 - b.start_utf16);
  const pieces: ReactNode[] = [];
  let at = 0;
  for (const mark of marks) {
    if (mark.start_utf16 < at) continue;
    pieces.push(text.slice(at, mark.start_utf16));
    pieces.push(
      <span key={mark.start_utf16} className="collaboration-chat-panel__composer-mention--data">
        {text.slice(mark.start_utf16, mark.end_utf16)}
      </span>,
    );
    at = mark.end_utf16;
  }
  pieces.push(`${text.slice(at)}\n`);
  return (
    <div className="scheduled-prompt-input__overlay" aria-hidden="true">
      <div className="scheduled-prompt-input__overlay-text" style={{ transform: `translateY(${-scrollTop}px)` }}>
        {pieces}
      </div>
    </div>
  );
}
