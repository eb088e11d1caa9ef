import { useEffect, useRef, useState } from 'react';
import { pollQrLogin, startQrLogin } from '../api';
import {
  armQrPoll,
  buildQrStartBody,
  readChannelLogin,
  readOverwriteConflict,
  readQrPollReply,
  type ChannelConnectSettings,
  type ChannelGatewayLogin,
  type OverwriteConflict,
} from '../model/channelConnection';

export interface QrLoginCallbacks {
  onAccount: (accountUuid: string) => Promise<void>;
  onStartFailed: () => void;
  onPollFailed: () => void;
}

/**
 * One QR login per dialog and platform: start, poll every 2,500 ms while pending, confirm an
 * overwrite. The dialog is mounted only while open, so closing it forgets everything; a platform
 * change calls `reset`.
 */
export function useQrLogin(agentUuid: string, platform: string, callbacks: QrLoginCallbacks) {
  const [challenge, setChallenge] = useState<ChannelGatewayLogin | null>(null);
  const [starting, setStarting] = useState(false);
  const [polling, setPolling] = useState(false);
  const [conflict, setConflict] = useState<OverwriteConflict | null>(null);
  // Late answers compare against the live dialog, not the render that sent the request.
  const live = useRef({ open: true, platform });
  useEffect(() => {
    live.current = { open: true, platform };
    return () => {
      live.current = { open: false, platform };
    };
  }, [platform]);
  const current = (sentFor: string) => live.current.open && live.current.platform === sentFor;

  const reset = () => {
    setChallenge(null);
    setConflict(null);
    setPolling(false);
    setStarting(false);
  };

  const poll = async (target: ChannelGatewayLogin, overwrite: boolean) => {
    const sentFor = platform;
    setPolling(true);
    try {
      const outcome = readQrPollReply(target, await pollQrLogin(agentUuid, sentFor, target.challengeUuid, overwrite));
      if (!current(sentFor)) return;
      if (outcome.kind === 'challenge') setChallenge(outcome.challenge);
      else if (outcome.kind === 'account') await callbacks.onAccount(outcome.accountUuid);
      else throw new Error(outcome.message);
    } catch (error) {
      if (!current(sentFor)) return;
      const found = overwrite ? undefined : readOverwriteConflict(error);
      if (found) setConflict(found);
      else {
        setChallenge({ ...target, status: 'failed' });
        callbacks.onPollFailed();
      }
    } finally {
      if (current(sentFor)) setPolling(false);
    }
  };

  const pollRef = useRef(poll);
  useEffect(() => {
    pollRef.current = poll;
  });
  useEffect(
    () => armQrPoll({ open: true, challenge, polling, qrConflictPending: conflict !== null }, () => challenge && void pollRef.current(challenge, false)),
    [challenge, polling, conflict],
  );

  const start = async (settings: ChannelConnectSettings) => {
    if (starting) return;
    const sentFor = platform;
    setStarting(true);
    try {
      const login = readChannelLogin(await startQrLogin(agentUuid, sentFor, buildQrStartBody(sentFor, settings)));
      if (!current(sentFor)) return;
      if (!login?.challengeUuid) throw new Error('message channel login challenge uuid is missing');
      setConflict(null);
      setChallenge(login);
    } catch {
      if (current(sentFor)) callbacks.onStartFailed();
    } finally {
      if (current(sentFor)) setStarting(false);
    }
  };

  const confirmOverwrite = () => {
    setConflict(null);
    if (challenge) void poll(challenge, true);
  };
  const cancelOverwrite = () => {
    setConflict(null);
    setChallenge((c) => (c ? { ...c, status: 'failed' } : c));
  };

  return { challenge, starting, polling, conflict, start, confirmOverwrite, cancelOverwrite, reset };
}
