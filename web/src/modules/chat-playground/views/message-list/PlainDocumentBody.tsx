import { memo } from 'react';

import type { ChatMessage } from '../../../../chat';
import { documentNodeTexts } from '../../model/list-merge/message-text';

/**
 * A message body as plain text blocks: what the list draws until the rich document view is
 * handed in through `renderBody`. Never interprets markup.
 */
export const PlainDocumentBody = memo(function PlainDocumentBody({ message }: { message: ChatMessage }) {
  return (
    <div className="message-list__plain-body">
      {documentNodeTexts(message.content).map((text, index) => (
        <p key={index}>{text}</p>
      ))}
    </div>
  );
});

export type RenderMessageBody = (message: ChatMessage) => React.ReactNode;

export const renderPlainBody: RenderMessageBody = (message) => <PlainDocumentBody message={message} />;
