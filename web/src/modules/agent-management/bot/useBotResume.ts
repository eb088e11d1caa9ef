import { useCallback, useRef, useState } from 'react';

import { HttpError } from '../../../http';
import { toast } from '../../../ui';
import { resumeBotTask } from './botApi';
import type { BotTask } from './model/botRecords';
import { canResumeBotTask } from './model/botTaskStatus';

/** Resuming stopped tasks: one at a time per view, each accepted run only once. */
export function useBotResume(agentUuid: string, botUuid: string, translate: (key: string) => string, onSettled: () => void) {
  const [running, setRunning] = useState<string | null>(null);
  const [accepted, setAccepted] = useState<ReadonlySet<string>>(new Set());
  const busy = useRef(false);

  const resume = useCallback(
    async (task: BotTask) => {
      if (busy.current || !canResumeBotTask(task) || accepted.has(task.reply_run_uuid)) return;
      busy.current = true;
      setRunning(task.session_uuid);
      try {
        await resumeBotTask(agentUuid, { botUuid, taskSessionUuid: task.session_uuid, replyRunUuid: task.reply_run_uuid });
        setAccepted((previous) => new Set(previous).add(task.reply_run_uuid));
      } catch (error) {
        const status = error instanceof HttpError ? error.status : null;
        toast.error(translate(status === 409 ? 'bot.resumeChanged' : status === 403 ? 'bot.resumeForbidden' : 'bot.resumeFailed'));
      } finally {
        busy.current = false;
        setRunning(null);
        onSettled();
      }
    },
    [accepted, agentUuid, botUuid, onSettled, translate],
  );

  return { running, accepted, resume };
}
