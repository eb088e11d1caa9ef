import { useEffect, useState } from 'react';

import { useLocale } from '../../../i18n';
import { Button } from '../../../ui';
import type { AuthSession } from '../api/authSchemas';
import { workspaceReasonMessageKey } from '../model/authMessages';
import type { WorkspaceStatus } from '../model/useNativeAuthSession';
import type { AuthFormModel } from '../model/useAuthForm';
import { AuthTextField } from './AuthTextField';
import { MfaEnrollment } from './MfaEnrollment';

export interface PanelHeading {
  title: string;
  text?: string;
}

/** Title and text of the workspace screens. */
export function workspaceHeading(status: WorkspaceStatus, reason: string | null, t: (key: string) => string): PanelHeading {
  if (status === 'empty') return { title: t('createWorkspace'), text: t('noWorkspaces') };
  if (status === 'checking') return { title: t('enteringWorkspace') };
  if (status === 'restricted') return { title: t('workspaceUnavailable'), text: t(workspaceReasonMessageKey(reason)) };
  return { title: t('workspaceUnavailableTitle') };
}

export function WorkspaceFields({ status, form, busy }: { status: WorkspaceStatus; form: AuthFormModel; busy: boolean }) {
  const { t } = useLocale('native-auth');
  if (status === 'empty') return <AuthTextField form={form} field="workspace_name" validated disabled={busy} autoComplete="organization" />;
  if (status === 'checking') {
    return (
      <p className="native-auth__status" role="status">
        {t('loading')}
      </p>
    );
  }
  return null;
}

export interface MfaFieldsProps {
  session: AuthSession;
  form: AuthFormModel;
  busy: boolean;
  onSetUp: () => void;
}

export function MfaFields({ session, form, busy, onSetUp }: MfaFieldsProps) {
  const { t } = useLocale('native-auth');
  const binding = session.state === 'mfa_bind_required';
  return (
    <>
      {binding &&
        (session.enrollment ? (
          <MfaEnrollment url={session.enrollment.url} secret={session.enrollment.secret} />
        ) : (
          <Button variant="secondary" disabled={busy} onClick={onSetUp}>
            {t('setUpMfa')}
          </Button>
        ))}
      <AuthTextField form={form} field="passcode" disabled={busy} autoComplete="one-time-code" inputMode="numeric" />
    </>
  );
}

/** The invitation code field, prefilled once per registration. */
export function InviteCodeField({ initial, disabled, onChange }: { initial: string; disabled: boolean; onChange: (code: string) => void }) {
  const { t } = useLocale('native-auth');
  const [value, setValue] = useState(initial);
  useEffect(() => onChange(initial), [initial, onChange]);
  return (
    <label className="native-auth__invite">
      <span className="ui-form-field__label">{t('inviteCode')}</span>
      <input
        className="ui-single-line-control ui-single-line-control--md native-auth__invite-input"
        value={value}
        maxLength={128}
        autoComplete="off"
        autoCapitalize="characters"
        spellCheck={false}
        disabled={disabled}
        onChange={(event) => {
          setValue(event.target.value);
          onChange(event.target.value);
        }}
      />
    </label>
  );
}
