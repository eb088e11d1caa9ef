import { useEffect, useState } from 'react';
import { flushSync } from 'react-dom';

import type { ContentDocument } from '../../../chat';
import { ContentDocumentView } from '../views/document/ContentDocumentView';

interface StreamState {
  text: string;
  streaming: boolean;
  /** Bumped to draw the message afresh: the benchmark's full re-parse per delta. */
  generation: number;
}

export interface StreamPaneControl {
  set(text: string, streaming: boolean, options?: { sync?: boolean; remount?: boolean }): void;
}

declare global {
  interface Window {
    __chatRenderStream?: StreamPaneControl;
  }
}

/** A message whose Markdown the browser tests and benchmarks grow delta by delta, as a streamed answer grows. */
export function StreamPane({ testId }: { testId: string }) {
  const [state, setState] = useState<StreamState>({ text: '', streaming: false, generation: 0 });
  useEffect(() => {
    window.__chatRenderStream = {
      set: (text, streaming, options) => {
        const update = () => setState((current) => ({ text, streaming, generation: current.generation + (options?.remount ? 1 : 0) }));
        if (options?.sync) flushSync(update);
        else update();
      },
    };
    return () => {
      delete window.__chatRenderStream;
    };
  }, []);
  const document: ContentDocument = { type: 'doc', nodes: state.text ? [{ type: 'markdown', text: state.text }] : [] };
  return (
    <div data-testid={testId} data-streaming={state.streaming ? 'true' : 'false'}>
      <ContentDocumentView key={state.generation} document={document} isStreaming={state.streaming} reportMessageId="stream-message" />
    </div>
  );
}
