import { useLocale } from '../../../../i18n';
import type { BotTask } from '../model/botRecords';
import { BotTaskBadge } from './BotTaskBadge';

/** Under the bot's answer that took work on: one receipt per task started, each opening its detail. */
export function BotTaskReceipts({ tasks, onOpenTask }: { tasks: readonly BotTask[]; onOpenTask: (sessionUuid: string) => void }) {
  const { t } = useLocale('chat');
  if (tasks.length === 0) return null;
  return (
    <ul className="bot-workspace__receipts" aria-label={t('botConversation.receipts')}>
      {tasks.map((task) => (
        <li key={task.session_uuid}>
          <button type="button" className="bot-workspace__receipt" onClick={() => onOpenTask(task.session_uuid)}>
            <span className="bot-workspace__receipt-name">{task.name.trim() || t('bot.taskUntitled')}</span>
            <BotTaskBadge task={task} />
          </button>
        </li>
      ))}
    </ul>
  );
}
