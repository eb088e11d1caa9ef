import { Link } from 'react-router';

import { useLocale } from '../../../i18n';
import { buttonClassName } from '../../../ui';
import type { AuthMode } from '../model/entryParams';
import type { AuthFormModel } from '../model/useAuthForm';
import { normaliseMobile } from '../model/validateAuthField';
import { SmsCodeRow } from '../verification/SmsCodeRow';
import { TurnstileWidget } from '../verification/TurnstileWidget';
import { AuthTextField } from './AuthTextField';

export interface AccountFormProps {
  mode: AuthMode;
  form: AuthFormModel;
  busy: boolean;
  deploymentId: string | null;
  siteKey: string | null;
  challengeMount: number;
  onChallengeToken: (token: string) => void;
  otherPageHref: string;
}

/** The "anonymous" screen: sign-in or registration fields, the challenge and the link to the other page. */
export function AccountForm({ mode, form, busy, deploymentId, siteKey, challengeMount, onChallengeToken, otherPageHref }: AccountFormProps) {
  const { t } = useLocale('native-auth');
  const challenge = siteKey ? (
    <TurnstileWidget key={`${challengeMount}:${siteKey}`} siteKey={siteKey} onToken={onChallengeToken} />
  ) : null;
  if (mode === 'login') {
    return (
      <>
        <AuthTextField form={form} field="username" placeholderOnly disabled={busy} autoComplete="username" />
        <AuthTextField form={form} field="password" type="password" placeholderOnly disabled={busy} autoComplete="current-password" />
        {challenge}
        <Link className={buttonClassName({ variant: 'secondary', className: 'native-auth__secondary' })} to={otherPageHref}>
          {t('newAccount')}
        </Link>
      </>
    );
  }
  return (
    <>
      <AuthTextField form={form} field="name" validated disabled={busy} autoComplete="name" />
      <AuthTextField form={form} field="email" type="email" validated disabled={busy} autoComplete="email" inputMode="email" />
      <AuthTextField form={form} field="mobile" type="tel" validated disabled={busy} autoComplete="tel-national" inputMode="tel" />
      <AuthTextField
        form={form}
        field="code"
        validated
        disabled={busy}
        autoComplete="one-time-code"
        inputMode="numeric"
        wrap={(input) => (
          <SmsCodeRow
            key={deploymentId ?? ''}
            deploymentId={deploymentId}
            mobile={normaliseMobile(form.values.mobile)}
            disabled={busy}
            validateMobile={() => form.checkFields(['mobile'])}
          >
            {input}
          </SmsCodeRow>
        )}
      />
      <AuthTextField form={form} field="password" type="password" validated disabled={busy} autoComplete="new-password" hint={t('passwordHint')} />
      <AuthTextField form={form} field="workspace_name" validated disabled={busy} autoComplete="organization" />
      {challenge}
    </>
  );
}
