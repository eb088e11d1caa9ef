import { useCallback, useEffect, useRef, useState } from 'react';

import { loadSelfObservability, saveSelfObservability } from '../../runtimeApi';
import {
  AgentSelfObservabilityRateLimitError,
  SELF_OBSERVABILITY_COOLDOWN_SECONDS,
  acceptsLoadedRecord,
  type AgentSelfObservability,
} from '../../model/runtime/agentSelfObservability';
import { usePageVisible } from './usePageVisible';

export const APPLYING_POLL_MS = 2000;
const COOLDOWN_TICK_MS = 250;

/** The collection switch's record, with optimistic changes, a cooldown after each and a poll while applying. */
export function useAgentSelfObservability(agentUuid: string) {
  const [config, setConfig] = useState<AgentSelfObservability | null>(null);
  const [isInitialLoading, setInitialLoading] = useState(true);
  const [hasLoadError, setLoadError] = useState(false);
  const [hasRefreshError, setRefreshError] = useState(false);
  const [isUpdating, setUpdating] = useState(false);
  const [cooldownUntil, setCooldownUntil] = useState(0);
  const [now, setNow] = useState(() => Date.now());
  const loading = useRef(false);
  const updating = useRef(false);
  const latest = useRef(0);
  const configRef = useRef(config);
  useEffect(() => {
    configRef.current = config;
  });
  const { visible, wakeups } = usePageVisible();

  const refresh = useCallback(async () => {
    if (loading.current || updating.current) return;
    loading.current = true;
    const ticket = ++latest.current;
    try {
      const next = await loadSelfObservability(agentUuid);
      if (ticket !== latest.current) return;
      setConfig((current) => (acceptsLoadedRecord(current, next) ? next : current));
      setLoadError(false);
      setRefreshError(false);
    } catch {
      if (ticket !== latest.current) return;
      if (configRef.current) setRefreshError(true);
      else setLoadError(true);
    } finally {
      loading.current = false;
      setInitialLoading(false);
    }
  }, [agentUuid]);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the first load starts with the control
    void refresh();
  }, [refresh]);

  const applying = config?.state === 'applying';
  useEffect(() => {
    if (!applying || !visible) return;
    const timer = setInterval(() => void refresh(), APPLYING_POLL_MS);
    return () => clearInterval(timer);
  }, [applying, visible, refresh]);
  useEffect(() => {
    if (wakeups > 0 && configRef.current?.state === 'applying') void refresh();
  }, [wakeups, refresh]);

  const cooldownSeconds = Math.max(0, Math.ceil((cooldownUntil - now) / 1000));
  useEffect(() => {
    if (cooldownUntil <= Date.now()) return;
    const timer = setInterval(() => setNow(Date.now()), COOLDOWN_TICK_MS);
    return () => clearInterval(timer);
  }, [cooldownUntil]);

  const startCooldown = (seconds: number) => {
    const until = Date.now() + seconds * 1000;
    setNow(Date.now());
    setCooldownUntil(until);
  };

  const setEnabled = async (enabled: boolean): Promise<AgentSelfObservability | null> => {
    const previous = configRef.current;
    if (!previous || previous.state === 'applying' || updating.current || cooldownUntil > Date.now()) return null;
    updating.current = true;
    setUpdating(true);
    latest.current += 1;
    setConfig({ ...previous, enabled, state: 'applying' });
    try {
      const next = await saveSelfObservability(agentUuid, enabled);
      setConfig(next);
      setRefreshError(false);
      startCooldown(SELF_OBSERVABILITY_COOLDOWN_SECONDS);
      return next;
    } catch (error) {
      setConfig(previous);
      if (error instanceof AgentSelfObservabilityRateLimitError) startCooldown(error.retryAfterSeconds);
      throw error;
    } finally {
      updating.current = false;
      setUpdating(false);
    }
  };

  return {
    config,
    cooldownSeconds,
    hasLoadError,
    hasRefreshError,
    isInitialLoading,
    isSwitchDisabled: isInitialLoading || isUpdating || hasLoadError || hasRefreshError || applying || cooldownSeconds > 0,
    isUpdating,
    refresh,
    setEnabled,
  };
}
