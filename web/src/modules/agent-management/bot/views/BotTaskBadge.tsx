import { useLocale } from '../../../../i18n';
import { Badge } from '../../../../ui';
import type { BotTask } from '../model/botRecords';
import { botTaskStatus } from '../model/botTaskStatus';

export function BotTaskBadge({ task }: { task: Pick<BotTask, 'runtime_status' | 'result'> }) {
  const { t } = useLocale('chat');
  const status = botTaskStatus(task);
  return (
    <Badge tone={status.tone} variant="pill" className="bot-workspace__badge">
      {t(`bot.${status.key}`)}
    </Badge>
  );
}
