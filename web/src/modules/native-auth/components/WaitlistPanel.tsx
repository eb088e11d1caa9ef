import { useCallback, useRef, type FormEvent } from 'react';

import { useLocale } from '../../../i18n';
import { Button, LoadingSpinner } from '../../../ui';
import type { AuthSession, AuthSitesReply, WaitlistStatus } from '../api/authSchemas';
import { waitlistText } from '../model/waitlistText';
import { InviteCodeField } from './StatePanels';

export interface WaitlistPanelProps {
  session: AuthSession;
  policy: AuthSitesReply | null;
  /** "activating" while an activation enters a workspace. */
  statusOverride?: WaitlistStatus;
  busy: boolean;
  canSubmit: boolean;
  initialCode: string;
  onActivate: (code: string | null) => void;
  onRefresh: () => void;
  onSwitchAccount: () => void;
}

/** The waitlist and invitation screen: where the registration stands and how to go on. */
export function WaitlistPanel({ session, policy, statusOverride, busy, canSubmit, initialCode, onActivate, onRefresh, onSwitchAccount }: WaitlistPanelProps) {
  const { t } = useLocale('native-auth');
  const text = waitlistText(session, policy, statusOverride);
  const code = useRef(initialCode);
  const setCode = useCallback((value: string) => {
    code.current = value;
  }, []);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (busy || !canSubmit) return;
    onActivate(text.needsCode ? code.current.trim() : null);
  };

  const label = busy ? (text.needsCode ? t('activatingInvite') : t('enteringWorkspace')) : t(text.submitKey);
  return (
    <form className="native-auth__form" onSubmit={submit} noValidate data-hq-privacy="hidden">
      <h1 className="native-auth__title">{t(text.titleKey)}</h1>
      <p className="native-auth__text">{t(text.textKey, text.values)}</p>
      {text.needsCode && (
        <InviteCodeField key={session.registration_id ?? ''} initial={initialCode} disabled={busy} onChange={setCode} />
      )}
      <Button type="submit" variant="primary" className="native-auth__submit" disabled={busy || !canSubmit}>
        {busy && <LoadingSpinner size="sm" />}
        {label}
      </Button>
      <div className="native-auth__footer">
        <Button variant="ghost" size="sm" disabled={busy} onClick={onRefresh}>
          {t('refreshWaitlist')}
        </Button>
        <Button variant="ghost" size="sm" disabled={busy} onClick={onSwitchAccount}>
          {t('switchAccount')}
        </Button>
      </div>
    </form>
  );
}
