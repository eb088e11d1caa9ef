import { useEffect, useState } from 'react';

import type { ContentDocument } from '../../../chat';
import { ContentDocumentView } from '../views/document/ContentDocumentView';

interface StreamState {
  text: string;
  streaming: boolean;
}

export interface StreamPaneControl {
  set(text: string, streaming: boolean): void;
}

declare global {
  interface Window {
    __chatRenderStream?: StreamPaneControl;
  }
}

/** A message whose Markdown the browser tests grow delta by delta, as a streamed answer grows. */
export function StreamPane({ testId }: { testId: string }) {
  const [state, setState] = useState<StreamState>({ text: '', streaming: false });
  useEffect(() => {
    window.__chatRenderStream = { set: (text, streaming) => setState({ text, streaming }) };
    return () => {
      delete window.__chatRenderStream;
    };
  }, []);
  const document: ContentDocument = { type: 'doc', nodes: state.text ? [{ type: 'markdown', text: state.text }] : [] };
  return (
    <div data-testid={testId} data-streaming={state.streaming ? 'true' : 'false'}>
      <ContentDocumentView document={document} isStreaming={state.streaming} reportMessageId="stream-message" />
    </div>
  );
}
