import { useEffect, useState } from 'react';

import { configureSessionStreams, getSessionStreamController, normalizeFormalMessage, type ChatMessage, type OutputAnswerState } from '../../../chat';
import { ContentDocumentView } from '../views/document/ContentDocumentView';
import { OutputPreview } from '../views/process/OutputPreview';

interface LiveAnswer {
  preview?: OutputAnswerState;
  formal?: ChatMessage;
}

/**
 * One answer of a loopback session read through the real engine: the stream controller feeds
 * the output projection, whose preview streams here, until the formal message arrives.
 */
export function EngineStreamPane({ sessionUuid, senderId, answerUuid, workspaceUuid }: { sessionUuid: string; senderId: string; answerUuid: string; workspaceUuid: string }) {
  const [answer, setAnswer] = useState<LiveAnswer>({});
  useEffect(() => {
    // The review page has no signed-in workspace; the loopback session names its own.
    configureSessionStreams({ currentWorkspace: () => workspaceUuid });
    const controller = getSessionStreamController(sessionUuid);
    const subscription = controller.subscribe();
    const projection = controller.outputProjection;
    const stopProjection = projection.subscribe(() => setAnswer((current) => ({ ...current, preview: projection.answerState(senderId, answerUuid) })));
    let stopped = false;
    void (async () => {
      try {
        for await (const event of subscription) {
          if (stopped) break;
          const formal = normalizeFormalMessage(event);
          if (formal && (formal.messageUuid ?? formal.id) === answerUuid) setAnswer((current) => ({ ...current, formal }));
        }
      } catch {
        // A stream that fails leaves what was read on screen.
      }
    })();
    return () => {
      stopped = true;
      stopProjection();
      void subscription.return?.();
    };
  }, [sessionUuid, senderId, answerUuid, workspaceUuid]);
  return (
    <div data-testid="review-engine" data-final={answer.formal ? 'true' : 'false'}>
      {answer.formal ? (
        <ContentDocumentView document={answer.formal.content} reportMessageId={answerUuid} />
      ) : answer.preview ? (
        <OutputPreview preview={answer.preview} />
      ) : null}
    </div>
  );
}
