// The bot of one agent as the view sees it: loading, none, shown or failed, with the 10-second
// identity check while shown and the changes (create, save, delete) run one at a time. A newer
// load or any change voids the loads still running, so a late answer never overwrites a newer one.
import { useCallback, useEffect, useRef, useState } from 'react';

import { makeClientId } from '../../../chat';
import { botMutationError, createBot, deleteBot, enterBot, isForbidden, loadBot, loadBotCapability, saveBotSettings, type BotMutationError } from './botApi';
import type { Bot } from './model/botRecords';

export const BOT_CHECK_INTERVAL_MS = 10_000;

export type BotErrorKey = BotMutationError | 'identityChanged';

export interface BotCapabilityState {
  value: string | null;
  failed: boolean;
}

export interface BotWorkspaceState {
  phase: 'loading' | 'empty' | 'shown' | 'error';
  bot: Bot | null;
  mainSessionUuid: string | null;
  capability: BotCapabilityState;
  error: BotErrorKey | null;
  conflict: boolean;
  busy: 'create' | 'save' | 'delete' | 'reload' | null;
}

const INITIAL: BotWorkspaceState = { phase: 'loading', bot: null, mainSessionUuid: null, capability: { value: null, failed: false }, error: null, conflict: false, busy: null };

const checkCapability = (agentUuid: string, signal?: AbortSignal): Promise<BotCapabilityState> =>
  loadBotCapability(agentUuid, signal).then(
    (value) => ({ value, failed: false }),
    () => ({ value: null, failed: true }),
  );

export function useBotWorkspace(agentUuid: string) {
  const [state, setState] = useState<BotWorkspaceState>(INITIAL);
  const loadSeq = useRef(0);
  const mutating = useRef(false);
  const shownUuid = useRef<string | null>(null);
  // One request id per view: a retry after a lost reply creates nothing twice.
  const requestId = useRef(makeClientId('msg'));
  const mounted = useRef(true);

  const show = useCallback((bot: Bot, mainSessionUuid: string, capability: BotCapabilityState) => {
    shownUuid.current = bot.uuid;
    setState((current) => ({ ...current, phase: 'shown', bot, mainSessionUuid, capability, error: null }));
  }, []);

  const forget = useCallback((next: Partial<BotWorkspaceState>) => {
    shownUuid.current = null;
    setState((current) => ({ ...INITIAL, busy: current.busy, ...next }));
  }, []);

  const load = useCallback(async () => {
    if (mutating.current) return;
    const seq = ++loadSeq.current;
    const current = () => mounted.current && seq === loadSeq.current;
    try {
      const bot = await loadBot(agentUuid);
      if (!current()) return;
      if (!bot) return forget({ phase: 'empty' });
      if (shownUuid.current && shownUuid.current !== bot.uuid) forget({ phase: 'loading' });
      const [entry, capability] = await Promise.all([enterBot(agentUuid, bot.uuid), checkCapability(agentUuid)]);
      if (current()) show(bot, entry.main_session_uuid, capability);
    } catch (error) {
      if (!current()) return;
      if (isForbidden(error)) forget({ phase: 'error', error: 'forbidden' });
      else setState((previous) => ({ ...previous, phase: previous.phase === 'shown' ? 'shown' : 'error', error: 'failed' }));
    }
  }, [agentUuid, forget, show]);

  useEffect(() => {
    mounted.current = true;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the first load starts with the view; its state changes come after the replies
    void load();
    return () => {
      mounted.current = false;
      loadSeq.current += 1;
    };
  }, [load]);

  // The identity check: the next wait starts only once the previous check has finished.
  const shown = state.phase === 'shown';
  useEffect(() => {
    if (!shown) return undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let stopped = false;
    const controller = new AbortController();
    const check = async () => {
      const seq = loadSeq.current;
      try {
        const bot = await loadBot(agentUuid, controller.signal);
        if (stopped || seq !== loadSeq.current || mutating.current) return;
        if (!bot) return forget({ phase: 'empty' });
        if (bot.uuid !== shownUuid.current) return forget({ phase: 'error', error: 'identityChanged' });
        const capability = await checkCapability(agentUuid, controller.signal);
        if (stopped || seq !== loadSeq.current || mutating.current) return;
        setState((previous) => (previous.bot?.uuid === bot.uuid ? { ...previous, bot: previous.busy === 'save' ? previous.bot : bot, capability } : previous));
      } catch (error) {
        if (stopped || seq !== loadSeq.current) return;
        if (isForbidden(error)) return forget({ phase: 'error', error: 'forbidden' });
      }
      if (!stopped) timer = setTimeout(() => void check(), BOT_CHECK_INTERVAL_MS);
    };
    timer = setTimeout(() => void check(), BOT_CHECK_INTERVAL_MS);
    return () => {
      stopped = true;
      controller.abort();
      if (timer) clearTimeout(timer);
    };
  }, [shown, agentUuid, forget]);

  /** Runs one change at a time; it voids the loads running and answers its failure, if any. */
  const mutate = useCallback(async (busy: NonNullable<BotWorkspaceState['busy']>, run: () => Promise<void>): Promise<BotMutationError | null> => {
    if (mutating.current) return 'failed';
    mutating.current = true;
    loadSeq.current += 1;
    setState((previous) => ({ ...previous, busy }));
    try {
      await run();
      return null;
    } catch (error) {
      const kind = botMutationError(error);
      if (mounted.current) setState((previous) => ({ ...previous, error: kind, conflict: previous.conflict || kind === 'conflict' }));
      return kind;
    } finally {
      mutating.current = false;
      if (mounted.current) setState((previous) => ({ ...previous, busy: null }));
    }
  }, []);

  const create = useCallback(
    () =>
      mutate('create', async () => {
        setState((previous) => ({ ...previous, error: null }));
        const bot = await createBot(agentUuid, requestId.current);
        const [entry, capability] = await Promise.all([enterBot(agentUuid, bot.uuid), checkCapability(agentUuid)]);
        if (mounted.current) show(bot, entry.main_session_uuid, capability);
      }),
    [agentUuid, mutate, show],
  );

  const save = useCallback(
    (change: { role: string; model: string; version: number }) =>
      mutate('save', async () => {
        const bot = state.bot;
        if (!bot) throw new Error('No bot');
        // The version is the one the edits were made on, not whatever the background check read since.
        const saved = await saveBotSettings(agentUuid, { uuid: bot.uuid, version: change.version }, change);
        if (mounted.current) setState((previous) => ({ ...previous, bot: saved, error: null, conflict: false }));
      }),
    [agentUuid, mutate, state.bot],
  );

  /** Loads the latest settings after a conflict; null when they could not be loaded or the bot shown is gone. */
  const reload = useCallback(async (): Promise<Bot | null> => {
    let latest: Bot | null = null;
    await mutate('reload', async () => {
      const bot = await loadBot(agentUuid);
      if (!bot || bot.uuid !== shownUuid.current) {
        if (mounted.current) forget(bot ? { phase: 'error', error: 'identityChanged' } : { phase: 'empty' });
        return;
      }
      latest = bot;
      if (mounted.current) setState((previous) => ({ ...previous, bot, error: null, conflict: false }));
    });
    return latest;
  }, [agentUuid, forget, mutate]);

  const remove = useCallback(
    () =>
      mutate('delete', async () => {
        const bot = state.bot;
        if (!bot) throw new Error('No bot');
        await deleteBot(agentUuid, bot.uuid);
        if (mounted.current) forget({ phase: 'empty' });
      }),
    [agentUuid, forget, mutate, state.bot],
  );

  /** Loads again on request: a view that shows no bot goes back to its loading state first. */
  const retry = useCallback(() => {
    if (mutating.current) return;
    setState((previous) => (previous.phase === 'shown' ? previous : { ...previous, phase: 'loading', error: null }));
    void load();
  }, [load]);

  const clearError = useCallback(() => setState((previous) => ({ ...previous, error: previous.phase === 'shown' ? null : previous.error, conflict: false })), []);

  return { state, retry, create, save, reload, remove, clearError };
}
