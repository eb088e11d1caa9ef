import { useCallback, useEffect, useRef, useState } from 'react';

import type { AgentPersona } from '../../model/wizard/agentPersona';
import { CopilotReply } from '../../model/wizard/copilotReply';
import { streamCopilotText } from '../../wizardApi';

export interface CopilotState {
  candidates: AgentPersona[];
  loading: boolean;
  /** A generation has finished at least once. */
  generated: boolean;
}

/**
 * The copilot's candidates for the latest prompt. A new prompt aborts the previous stream, and
 * only the latest request may change what is shown; leaving the page aborts the stream.
 */
export function useCopilot() {
  const [state, setState] = useState<CopilotState>({ candidates: [], loading: false, generated: false });
  const latest = useRef(0);
  const controller = useRef<AbortController | null>(null);
  useEffect(() => () => controller.current?.abort(), []);

  const run = useCallback(async (prompt: string, keepGenerated: boolean) => {
    const text = prompt.trim();
    if (!text) return;
    const id = ++latest.current;
    controller.current?.abort();
    const abort = new AbortController();
    controller.current = abort;
    setState((current) => ({ candidates: [], loading: true, generated: keepGenerated && current.generated }));
    const isLatest = () => latest.current === id;
    const show = (list: AgentPersona[] | null) => {
      if (list && isLatest()) setState((current) => ({ ...current, candidates: list }));
    };
    const reply = new CopilotReply(text);
    try {
      for await (const piece of streamCopilotText(text, abort.signal)) show(reply.push(piece));
      show(reply.finish());
    } catch {
      if (!abort.signal.aborted && isLatest()) setState((current) => ({ ...current, candidates: [] }));
    } finally {
      if (isLatest()) setState((current) => ({ ...current, loading: false, generated: true }));
    }
  }, []);

  return { ...state, run };
}
