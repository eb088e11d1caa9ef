import { useCallback, useEffect, useRef } from 'react';

import type { ChatMessage } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import { toast } from '../../../../ui';
import type { OlderPage } from '../../model/navigation/olderPageSearch';
import { searchOriginalMessage, type OriginalMessageRequest } from '../../model/navigation/originalMessage';

const FOCUS_OFFSET_PX = 16;

/**
 * Takes the reader to an original message (a reply link, or a host's focus request), loading older history
 * until it turns up. One search at a time; a newer request replaces the one under way.
 */
export function useOriginalNavigation(input: {
  messages: readonly ChatMessage[];
  hasMore: boolean;
  beforeId: string | undefined;
  ready: boolean;
  /** Merges the next older page; undefined when the conversation it would extend has gone. */
  loadOlderPage: () => Promise<OlderPage | undefined>;
  focusMessage: (messageId: string, offsetTop?: number) => void;
  focusRequest?: (OriginalMessageRequest & { requestKey: string | number }) | undefined;
}) {
  const { t } = useLocale('chat');
  const latest = useRef(input);
  useEffect(() => {
    latest.current = input;
  });
  const generation = useRef(0);
  useEffect(
    () => () => {
      generation.current += 1;
    },
    [],
  );

  const navigate = useCallback(
    (request: OriginalMessageRequest) => {
      if (!request.messageId) return;
      const current = ++generation.current;
      const now = latest.current;
      void searchOriginalMessage({
        request,
        messages: now.messages,
        hasMore: now.hasMore,
        beforeId: now.beforeId,
        loadOlder: now.loadOlderPage,
        isCurrent: () => generation.current === current,
      }).then((result) => {
        if (!result || generation.current !== current) return;
        if (result.kind === 'found') latest.current.focusMessage(result.anchorId, FOCUS_OFFSET_PX);
        else if (result.kind === 'unavailable') toast.warning(t('chatPlan.replyOriginalUnavailable'));
        else toast.error(t('chatPlan.replyOriginalLoadFailed'));
      });
    },
    [t],
  );

  const onNavigateReply = useCallback((messageId: string) => navigate({ messageId }), [navigate]);

  // A host's request is handled once per key, after the conversation has loaded.
  const handled = useRef<string | number | undefined>(undefined);
  const request = input.focusRequest;
  useEffect(() => {
    if (!input.ready || !request || handled.current === request.requestKey) return;
    handled.current = request.requestKey;
    navigate({ messageId: request.messageId, ...(request.preferAgentReply ? { preferAgentReply: true } : {}) });
  }, [input.ready, request, navigate]);

  return { onNavigateReply };
}
