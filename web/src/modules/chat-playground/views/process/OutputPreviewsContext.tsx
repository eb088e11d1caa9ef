import { createContext, memo, useContext, useEffect, useLayoutEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';

import { getSessionStreamController, type ChatMessage, type OutputAnswerState } from '../../../../chat';
import { attachOutputPreviews, type AttachedPreviews } from '../../model/output-previews/attachOutputPreviews';
import { AttachedPreviewsStore } from '../../model/output-previews/attachedPreviewsStore';
import { OutputPreview } from './OutputPreview';

const NO_PREVIEWS: readonly OutputAnswerState[] = [];
const NOTHING_ATTACHED: ReadonlyMap<string, AttachedPreviews> = new Map();
const noSubscription = () => () => undefined;
const noSnapshot = () => NO_PREVIEWS;

/** The live answers of the session on screen, keyed by the message each one is drawn at. */
export const OutputPreviewsContext = createContext<AttachedPreviewsStore>(new AttachedPreviewsStore());

/**
 * Follows the session's output projection while the page shows it: the agents' answers and their
 * thinking as they stream, placed at the messages of the list. Every sent answer in the list is
 * committed, so the projection stops drawing what the message itself now holds.
 */
export function useSessionOutputPreviews(sessionUuid: string | undefined, messages: readonly ChatMessage[]): ReadonlyMap<string, AttachedPreviews> {
  const projection = useMemo(() => (sessionUuid ? getSessionStreamController(sessionUuid).outputProjection : undefined), [sessionUuid]);
  const subscribe = useMemo(() => (projection ? (listener: () => void) => projection.subscribe(listener) : noSubscription), [projection]);
  const previews = useSyncExternalStore(subscribe, projection ? projection.getSnapshot : noSnapshot);
  useEffect(() => {
    if (!projection) return;
    for (const message of messages) {
      if (message.status === 'sent' && message.presentation !== 'reasoning') projection.commitAnswer(message.authorId, message.messageUuid ?? message.id);
    }
  }, [projection, messages]);
  return useMemo(() => (previews.length === 0 ? NOTHING_ATTACHED : attachOutputPreviews(messages, previews)), [messages, previews]);
}

/**
 * Hands the live answers to the list inside it. The projection publishes once a frame while an
 * answer streams; held here, a publication re-renders neither the page around the list (header,
 * composer, side panel), whose `children` element stays the same, nor every row of the list: the
 * context holds one store for good, and each message reads its own answers from it.
 */
export function SessionOutputPreviews({ sessionUuid, messages, children }: { sessionUuid: string | undefined; messages: readonly ChatMessage[]; children: ReactNode }) {
  const previews = useSessionOutputPreviews(sessionUuid, messages);
  const [store] = useState(() => new AttachedPreviewsStore());
  // Rows that render in this same pass read the new placement; the others hear of it once committed.
  store.set(previews);
  useLayoutEffect(() => store.notify(), [store, previews]);
  return <OutputPreviewsContext.Provider value={store}>{children}</OutputPreviewsContext.Provider>;
}

function useAttachedPreviews(messageId: string, side: 'before' | 'after'): readonly OutputAnswerState[] {
  const store = useContext(OutputPreviewsContext);
  return useSyncExternalStore(store.subscribe, () => store.read(messageId, side));
}

/** The live answers attached to one message, on the given side of it. */
export const AttachedOutputPreviews = memo(function AttachedOutputPreviews({ message, side }: { message: ChatMessage; side: 'before' | 'after' }) {
  const previews = useAttachedPreviews(message.id, side);
  if (!previews.length) return null;
  const bodyOnly = side === 'after' && message.presentation === 'reasoning';
  return previews.map((preview) => <OutputPreview key={preview.key} preview={preview} bodyOnly={bodyOnly} />);
});

/** The live answers whose thinking belongs inside a reasoning card. */
export function useReasoningPreviews(message: ChatMessage): readonly OutputAnswerState[] {
  return useAttachedPreviews(message.id, 'after');
}
