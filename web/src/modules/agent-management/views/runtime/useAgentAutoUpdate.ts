import { useCallback, useEffect, useRef, useState } from 'react';

import { loadAgentAutoUpdate, saveAgentAutoUpdate } from '../../runtimeApi';
import {
  acceptsSaveReply,
  isAutoUpdateApplied,
  isTransientFailure,
  nextAutoUpdateDelay,
  shouldPollAutoUpdate,
  type AgentAutoUpdate,
} from '../../model/runtime/agentAutoUpdate';
import { usePageVisible } from './usePageVisible';

interface Flight {
  controller: AbortController;
  background: boolean;
}

/**
 * The automatic upgrade setting with one request in flight at a time: a save replaces a
 * background refresh, anything else waits. While the runtime has not applied the setting (or a
 * refresh failed) it is refreshed in the background, slower in the states that take long.
 */
export function useAgentAutoUpdate(agentUuid: string, workspaceUuid: string, poll: boolean, restartTrigger: boolean) {
  const [config, setConfig] = useState<AgentAutoUpdate | null>(null);
  const [activity, setActivity] = useState<'load' | 'save' | null>(null);
  const [error, setError] = useState<'load' | 'save' | null>(null);
  const [refreshFailed, setRefreshFailed] = useState(false);
  const [saveTarget, setSaveTarget] = useState<boolean | null>(null);
  const [inFlight, setInFlight] = useState(false);
  // Each finished request rebuilds the schedule, even when its answer changed nothing.
  const [finished, setFinished] = useState(0);
  const flight = useRef<Flight | null>(null);
  const delay = useRef<number | null>(null);
  const { visible, wakeups } = usePageVisible();

  const request = useCallback(
    (target?: boolean, background = false) => {
      const current = flight.current;
      if (current) {
        if (!(current.background && target !== undefined)) return;
        current.controller.abort();
      }
      const controller = new AbortController();
      flight.current = { controller, background };
      setInFlight(true);
      if (!background) {
        setActivity(target === undefined ? 'load' : 'save');
        setError(null);
      }
      if (target !== undefined) setSaveTarget(target);
      const run = target === undefined ? loadAgentAutoUpdate(agentUuid, workspaceUuid, controller.signal) : saveAgentAutoUpdate(agentUuid, workspaceUuid, target, controller.signal);
      const mine = () => flight.current?.controller === controller;
      run
        .then(
          (reply) => {
            if (!mine()) return;
            if (target !== undefined && !acceptsSaveReply(reply, target)) {
              setError('save');
              return;
            }
            setConfig(reply);
            setError(null);
            setRefreshFailed(false);
          },
          (failure: unknown) => {
            if (!mine()) return;
            if (background && isTransientFailure(failure)) setRefreshFailed(true);
            else setError(target === undefined ? 'load' : 'save');
          },
        )
        .finally(() => {
          if (!mine()) return;
          flight.current = null;
          setInFlight(false);
          setActivity(null);
          setFinished((count) => count + 1);
        });
    },
    [agentUuid, workspaceUuid],
  );

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the first load starts with the card
    request();
    return () => flight.current?.controller.abort();
  }, [request]);

  const pollable = shouldPollAutoUpdate({ config, hasError: error !== null, inFlight, refreshFailed, poll });
  const revision = config?.revision ?? null;
  const state = config?.state ?? null;

  useEffect(() => {
    if (!pollable || !visible || !config) return;
    const wait = nextAutoUpdateDelay(config, refreshFailed, delay.current);
    delay.current = wait;
    const timer = setTimeout(() => request(undefined, true), wait);
    return () => clearTimeout(timer);
    // The schedule follows the revision and the conditions, not every new copy of the record.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [pollable, visible, revision, state, refreshFailed, finished, request]);

  // Coming back (visible again, online again) or the runtime restarting refreshes at once.
  const pollableRef = useRef(pollable);
  useEffect(() => {
    pollableRef.current = pollable;
  });
  useEffect(() => {
    if (wakeups === 0 || !pollableRef.current) return;
    delay.current = null;
    request(undefined, true);
  }, [wakeups, request]);
  useEffect(() => {
    if (!restartTrigger || !poll) return;
    delay.current = null;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the runtime came online: ask again now
    request(undefined, true);
  }, [restartTrigger, poll, request]);

  return {
    activity,
    config,
    error,
    isApplied: config ? isAutoUpdateApplied(config) : false,
    refreshFailed,
    request,
    saveTarget,
  };
}
