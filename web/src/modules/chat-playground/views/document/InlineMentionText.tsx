import { memo, useMemo } from 'react';

import type { MentionEntity } from '../../../../chat';
import { inlineSegments } from '../../model/inline-mentions';
import { useMentionParticipants } from './MentionParticipantsContext';

const BASE = 'collaboration-chat-panel__inline-mention';

/** Plain text with the session's participant mentions and the message's data references marked. */
export const InlineMentionText = memo(function InlineMentionText({ text, entities }: { text: string; entities?: readonly MentionEntity[] }) {
  const { dictionary } = useMentionParticipants();
  const segments = useMemo(() => inlineSegments(text, dictionary, entities ?? []), [text, dictionary, entities]);
  return (
    <>
      {segments.map((segment, index) => {
        if (segment.kind === 'text') return segment.text;
        if (segment.kind === 'mention') {
          return (
            <span key={index} className={segment.participant.type === 'skill' ? `${BASE} ${BASE}--skill` : BASE} title={segment.participant.title}>
              {segment.text}
            </span>
          );
        }
        return (
          <span key={index} className={`${BASE} ${BASE}--data`} title={segment.dataType} data-reference-name={segment.name}>
            {segment.text}
          </span>
        );
      })}
    </>
  );
});
