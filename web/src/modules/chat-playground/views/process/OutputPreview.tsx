import { memo } from 'react';

import type { OutputAnswerState } from '../../../../chat';
import { cx } from '../../../../ui/cx';
import { ThinkingBlock } from '../document/ThinkingBlock';
import { MarkdownBlock } from '../markdown/MarkdownBlock';

/** The rounds of one live answer that have not ended: their thinking and their text as it streams. */
export const OutputPreview = memo(function OutputPreview({ preview, bodyOnly = false }: { preview: OutputAnswerState; bodyOnly?: boolean }) {
  const rounds = preview.rounds.filter((round) => !round.ended);
  const live = !preview.frozen && !preview.committed;
  return (
    <div className="collaboration-chat-panel__output-preview" data-output-answer={preview.answerMessageUuid}>
      {rounds.map((round, index) => {
        const isLast = index === rounds.length - 1;
        const ownContent = round.content.trim() !== '' && !round.contentOwnedByTool && (round.phase === 'commentary' || !preview.committed);
        const showContent = ownContent && !(bodyOnly && round.phase === 'commentary');
        const showThinking = !bodyOnly && round.thinking.trim() !== '';
        if (!showContent && !showThinking) return null;
        return (
          <div key={`${round.round}:${round.attempt}`} className="collaboration-chat-panel__output-round">
            {showThinking ? (
              <ThinkingBlock blockId={`${preview.key}:${round.round}:${round.attempt}`} text={round.thinking} active={live && isLast && round.phase === 'pending'} />
            ) : null}
            {showContent ? (
              <MarkdownBlock
                text={round.content}
                isStreaming={!preview.frozen}
                className={cx(round.phase === 'commentary' && 'collaboration-chat-panel__reasoning-text-group')}
              />
            ) : null}
          </div>
        );
      })}
    </div>
  );
});
