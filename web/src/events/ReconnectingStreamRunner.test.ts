import { afterEach, describe, expect, it, vi } from 'vitest';

import { ReconnectingStreamRunner } from './ReconnectingStreamRunner';

afterEach(() => vi.useRealTimers());

async function* events(values: number[], fail = false) {
  for (const value of values) yield value;
  if (fail) throw new Error('dropped');
}

describe('ReconnectingStreamRunner', () => {
  it('backs off 1, 2, 4, 8, then 10 s and gives up on the 21st empty attempt', async () => {
    vi.useFakeTimers();
    const attemptsAt: number[] = [];
    const exhausted = vi.fn();
    const stopped = vi.fn();
    const start = Date.now();
    const runner = new ReconnectingStreamRunner<number>({
      connect: () => {
        attemptsAt.push(Date.now() - start);
        return events([], true);
      },
      onEvent: () => undefined,
      onRetryExhausted: exhausted,
      onStop: stopped,
    });
    await vi.advanceTimersByTimeAsync(1_000_000);
    await runner.done;
    const gaps = attemptsAt.slice(1).map((t, i) => t - (attemptsAt[i] ?? 0));
    expect(attemptsAt).toHaveLength(21);
    expect(gaps.slice(0, 6)).toEqual([1000, 2000, 4000, 8000, 10000, 10000]);
    expect(exhausted).toHaveBeenCalledWith(21);
    expect(stopped).toHaveBeenCalledTimes(1);
  });

  it('resets the count after an attempt that delivered events and reconnects after 1 s', async () => {
    vi.useFakeTimers();
    const script = [[], [], [1, 2], [], []];
    const attemptsAt: number[] = [];
    const seen: number[] = [];
    const reconnects = vi.fn();
    const runner = new ReconnectingStreamRunner<number>({
      connect: () => {
        attemptsAt.push(Date.now());
        return events(script.shift() ?? [], true);
      },
      onEvent: (n) => {
        seen.push(n);
      },
      onReconnect: reconnects,
    });
    await vi.advanceTimersByTimeAsync(1000 + 2000 + 1000 + 1000 + 1);
    const first = attemptsAt[0] ?? 0;
    expect(attemptsAt.map((t) => t - first)).toEqual([0, 1000, 3000, 4000, 5000]);
    expect(seen).toEqual([1, 2]);
    expect(reconnects).toHaveBeenCalledTimes(4);
    await runner.stop();
  });

  it('stop aborts the running attempt and ends the loop', async () => {
    let signal: AbortSignal | undefined;
    const stopped = vi.fn();
    const runner = new ReconnectingStreamRunner<number>({
      connect: (s) => {
        signal = s;
        return (async function* () {
          await new Promise((_, reject) => s.addEventListener('abort', () => reject(new Error('aborted'))));
          yield 1;
        })();
      },
      onEvent: () => undefined,
      onStop: stopped,
    });
    await Promise.resolve();
    await runner.stop();
    expect(signal?.aborted).toBe(true);
    expect(stopped).toHaveBeenCalledTimes(1);
  });
});
