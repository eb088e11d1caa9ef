import { useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Modal } from '../../../../ui';
import { useInspectorAsDialog } from './useInspectorLayout';

export type BotInspectorPanel = 'tasks' | 'detail' | 'files';

const TITLE_KEYS: Record<BotInspectorPanel, string> = { tasks: 'bot.taskListTitle', detail: 'bot.taskDetail', files: 'bot.files' };

/** One panel at a time: a dialog on narrow screens, a side panel that Escape closes on wide ones. Each panel keeps its scroll position. */
export function BotInspector({ panel, onClose, children }: { panel: BotInspectorPanel | null; onClose: () => void; children: ReactNode }) {
  const { t } = useLocale('chat');
  const asDialog = useInspectorAsDialog();
  const body = useRef<HTMLDivElement | null>(null);
  const scroll = useRef<Partial<Record<BotInspectorPanel, number>>>({});

  useLayoutEffect(() => {
    const element = body.current;
    if (!panel || !element) return undefined;
    element.scrollTop = scroll.current[panel] ?? 0;
    const remember = () => {
      scroll.current[panel] = element.scrollTop;
    };
    element.addEventListener('scroll', remember, { passive: true });
    return () => element.removeEventListener('scroll', remember);
  }, [panel, asDialog]);

  useEffect(() => {
    if (!panel || asDialog) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !event.defaultPrevented) onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [panel, asDialog, onClose]);

  if (!panel) return null;
  const title = t(TITLE_KEYS[panel]);
  if (asDialog) {
    return (
      <Modal open title={title} closeLabel={t('bot.close')} onClose={onClose} className="bot-workspace__inspector-dialog">
        <div ref={body} className="bot-workspace__inspector-body">
          {children}
        </div>
      </Modal>
    );
  }
  return (
    <aside className="bot-workspace__inspector" aria-label={title}>
      <header className="bot-workspace__inspector-header">
        <h2>{title}</h2>
        <Button variant="ghost" size="sm" iconOnly aria-label={t('bot.collapse')} onClick={onClose}>
          ›
        </Button>
      </header>
      <div ref={body} className="bot-workspace__inspector-body">
        {children}
      </div>
    </aside>
  );
}
