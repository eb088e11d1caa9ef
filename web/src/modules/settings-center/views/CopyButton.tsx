import { useEffect, useRef, useState } from 'react';

import { useLocale } from '../../../i18n';
import { Button, useCopyToClipboard } from '../../../ui';

export const COPY_FEEDBACK_MS = 1_500;
type CopyState = 'idle' | 'success' | 'failed';
const ICONS: Record<CopyState, string> = { idle: 'pnh-iconfont-copy', success: 'pnh-iconfont-Accept', failed: 'pnh-iconfont-Ignore' };

/** Copies `text` and shows how it went for 1.5 s; a new attempt starts the time again. */
export function CopyButton({ text, disabled }: { text: string; disabled?: boolean }) {
  const { t } = useLocale('settings-center');
  const copy = useCopyToClipboard();
  const [state, setState] = useState<CopyState>('idle');
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const onClick = async () => {
    const ok = await copy(text);
    clearTimeout(timer.current);
    setState(ok ? 'success' : 'failed');
    timer.current = setTimeout(() => setState('idle'), COPY_FEEDBACK_MS);
  };
  return (
    <Button variant="secondary" size="sm" disabled={disabled} onClick={() => void onClick()} className="settings-copy-button">
      <span className={ICONS[state]} aria-hidden="true" />
      <span aria-live="polite">{t(`personal.copy.${state}`)}</span>
    </Button>
  );
}
