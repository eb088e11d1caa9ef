import { ChevronDown, ChevronRight } from 'lucide-react';
import { memo, useState } from 'react';

import { useTranslation } from '../../../../i18n';
import { cx } from '../../../../ui/cx';
import { rememberThinkingExpanded, rememberedThinkingExpanded, thinkingStateKey } from '../../model/thinking-state';
import { MarkdownBlock } from '../markdown/MarkdownBlock';
import { AutoScrollViewport } from './AutoScrollViewport';

/** The agent's thinking, folded unless it is still going; the reader's choice survives re-renders. */
export const ThinkingBlock = memo(function ThinkingBlock({ blockId, text, active }: { blockId: string; text: string; active: boolean }) {
  const { t } = useTranslation('chat');
  const key = thinkingStateKey(blockId, active);
  const [choice, setChoice] = useState<{ key: string; expanded: boolean } | undefined>(undefined);
  const expanded = choice?.key === key ? choice.expanded : (rememberedThinkingExpanded(key) ?? active);
  const toggle = () => {
    rememberThinkingExpanded(key, !expanded);
    setChoice({ key, expanded: !expanded });
  };
  return (
    <section className={cx('collaboration-chat-panel__thinking', active && 'collaboration-chat-panel__thinking--active')}>
      <button type="button" className="collaboration-chat-panel__thinking-toggle" aria-expanded={expanded} onClick={toggle}>
        {expanded ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
        <span className={cx(active && 'collaboration-chat-panel__process-sweep')}>{t('thinkingContentLabel')}</span>
      </button>
      {expanded ? (
        <AutoScrollViewport active={active} className="collaboration-chat-panel__thinking-viewport">
          <MarkdownBlock text={text} isStreaming={active} />
        </AutoScrollViewport>
      ) : null}
    </section>
  );
});
