// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { streamCopilotText } from '../../wizardApi';
import { useCopilot } from './useCopilot';

vi.mock('../../wizardApi', () => ({ streamCopilotText: vi.fn() }));

const answer = (name: string) => `data: ${JSON.stringify({ event: 'step_completed', data: { step: { provider_response: { content: JSON.stringify({ agents: [{ name }] }) } } } })}\n\n`;

/** A stream that yields its pieces once released, and ends (or fails) after them. */
function controlledStream(pieces: string[], failure?: Error) {
  let release = () => {};
  const gate = new Promise<void>((resolve) => (release = resolve));
  async function* run(_prompt: string, signal: AbortSignal) {
    await gate;
    for (const piece of pieces) {
      if (signal.aborted) throw new DOMException('aborted', 'AbortError');
      yield piece;
    }
    if (failure) throw failure;
  }
  return { run, release };
}

describe('useCopilot', () => {
  beforeEach(() => vi.mocked(streamCopilotText).mockReset());

  it('shows only the latest request, and the earlier stream is aborted', async () => {
    const first = controlledStream([answer('Old')]);
    const second = controlledStream([answer('New')]);
    const signals: AbortSignal[] = [];
    vi.mocked(streamCopilotText)
      .mockImplementationOnce((prompt, signal) => (signals.push(signal), first.run(prompt, signal)))
      .mockImplementationOnce((prompt, signal) => (signals.push(signal), second.run(prompt, signal)));
    const { result } = renderHook(() => useCopilot());
    act(() => void result.current.run(' first ', false));
    act(() => void result.current.run('second', false));
    expect(signals[0]?.aborted).toBe(true);
    second.release();
    first.release();
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.candidates.map((persona) => persona.name)).toEqual(['New']);
    expect(result.current.generated).toBe(true);
    expect(vi.mocked(streamCopilotText).mock.calls.map((call) => call[0])).toEqual(['first', 'second']);
  });

  it('a failed stream leaves no candidates; a blank prompt sends nothing', async () => {
    const failing = controlledStream([answer('Partial')], new Error('cut'));
    vi.mocked(streamCopilotText).mockImplementationOnce(failing.run);
    const { result } = renderHook(() => useCopilot());
    act(() => void result.current.run('   ', false));
    expect(streamCopilotText).not.toHaveBeenCalled();
    act(() => void result.current.run('x', false));
    failing.release();
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.candidates).toEqual([]);
    expect(result.current.generated).toBe(true);
  });
});
