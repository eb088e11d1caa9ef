import { useCallback, useEffect, useRef, useState, type FormEvent } from 'react';
import { Link, useNavigate } from 'react-router';

import { useLocale } from '../../../i18n';
import { nativeRegistrationId } from '../../../session/nativeSignIn';
import { Button, toast } from '../../../ui';
import type { AuthAction } from '../api/authRequest';
import { SESSION_EXPIRY_CODES } from '../model/authMessages';
import { otherPageHref, type EntryParams, type RememberedInvitation } from '../model/entryParams';
import { nativeAuthDeviceId } from '../model/nativeAuthDeviceId';
import { REGISTRATION_FIELDS, useAuthForm } from '../model/useAuthForm';
import { useNativeAuthSession } from '../model/useNativeAuthSession';
import { normaliseMobile } from '../model/validateAuthField';
import { AccountForm } from './AccountForm';
import { agentProductName, NativeAuthLayout } from './NativeAuthLayout';
import { MfaFields, WorkspaceFields, workspaceHeading } from './StatePanels';
import { WaitlistPanel } from './WaitlistPanel';

const WAITLIST_STATES = ['waitlist_queued', 'invite_required'];
const MFA_ACTION: Record<string, 'verify' | 'bind'> = { mfa_bind_required: 'bind' };

/** One account page for one requested site: the service's state decides what it shows. */
export function NativeAuthScreen({ entry }: { entry: EntryParams }) {
  const { t, locale } = useLocale('native-auth');
  const navigate = useNavigate();
  const model = useNativeAuthSession({ requestedSite: entry.requestedSite, returnTo: entry.returnTo });
  const { session, site, policy, busy, error, workspaceStatus } = model;
  const form = useAuthForm({ username: entry.username ?? '' });
  const [invitation, setInvitation] = useState<RememberedInvitation | null>(entry.invitation);
  const [pendingFrom, setPendingFrom] = useState<string | null>(null);
  const [challengeToken, setChallengeToken] = useState('');
  const [challengeMount, setChallengeMount] = useState(0);
  const language = locale.startsWith('zh') ? 'zh' : 'en';
  const deploymentId = site?.deployment_id ?? null;
  const siteKey = site?.turnstile_site_key ?? null;
  const linkSite = entry.requestedSite ?? deploymentId;

  const entering = session.state === 'workspace_required' && workspaceStatus === 'checking';
  const shownState = entering && pendingFrom !== null ? pendingFrom : session.state;
  const creating = session.state === 'workspace_required' && workspaceStatus === 'empty';

  const { resetForState } = form;
  const lastState = useRef(session.state);
  useEffect(() => {
    if (lastState.current === session.state) return;
    lastState.current = session.state;
    resetForState(session.state);
  }, [resetForState, session.state]);

  // One toast per failure, not again when the language changes.
  const toasted = useRef<object | null>(null);
  useEffect(() => {
    if (!error || toasted.current === error) return;
    toasted.current = error;
    toast.error(t(error.messageKey));
  }, [error, t]);

  // The registration page has no waitlist screen: the login page shows it.
  useEffect(() => {
    if (entry.mode === 'register' && WAITLIST_STATES.includes(session.state)) {
      void navigate(otherPageHref('login', entry.returnTo, linkSite), { replace: true });
    }
  }, [entry.mode, entry.returnTo, linkSite, navigate, session.state]);

  const send = useCallback(
    async (action: AuthAction, body: Record<string, unknown>) => {
      setPendingFrom(session.state);
      return model.submit(action, body);
    },
    [model, session.state],
  );

  const signInOrRegister = async () => {
    if (!deploymentId) return;
    const values = form.values;
    if (entry.mode === 'login') {
      const typed = values.username.trim().toLowerCase();
      if (invitation?.code && !invitation.registration && invitation.username !== typed) setInvitation(null);
      await send('pelisk/login', {
        deployment_id: deploymentId,
        device_id: nativeAuthDeviceId(),
        username: values.username,
        password: values.password,
        turnstile_token: challengeToken,
      });
    } else {
      const identity = JSON.stringify([deploymentId, values.email, values.mobile, values.workspace_name, values.name]);
      await send('register', {
        name: values.name.trim(),
        email: values.email.trim(),
        mobile: normaliseMobile(values.mobile),
        password: values.password,
        workspace_name: values.workspace_name.trim(),
        code: values.code.trim(),
        deployment_id: deploymentId,
        device_id: nativeAuthDeviceId(),
        registration_id: nativeRegistrationId(identity),
        country_code: '86',
        language,
        turnstile_token: challengeToken,
      });
    }
    // One challenge token serves one attempt.
    setChallengeToken('');
    setChallengeMount((count) => count + 1);
  };

  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (busy || !deploymentId) return;
    const fields = session.state === 'anonymous' && entry.mode === 'register' ? REGISTRATION_FIELDS : creating ? (['workspace_name'] as const) : [];
    if (!form.checkFields(fields)) return;
    if (creating) {
      if (!form.values.workspace_name.trim()) return;
      void send('workspaces/create', {
        deployment_id: deploymentId,
        workspace_name: form.values.workspace_name,
        registration_id: nativeRegistrationId(JSON.stringify([deploymentId, form.values.workspace_name])),
        language,
      });
    } else if (session.state === 'anonymous') {
      void signInOrRegister();
    } else if (session.state !== 'workspace_required' && !WAITLIST_STATES.includes(session.state)) {
      void send('mfa', { deployment_id: deploymentId, passcode: form.values.passcode.trim(), action: MFA_ACTION[session.state] ?? 'verify' });
    }
  };

  const switchAccount = async () => {
    const reply = await send('logout', {});
    if (reply?.state === 'anonymous') {
      setInvitation(null);
      form.setValue('username', '');
    }
  };

  const activate = (code: string | null) => {
    if (!deploymentId) return;
    if (code) setInvitation({ code, registration: session.registration_id ?? null, username: invitation?.username ?? '' });
    void send('waitlist/activate', code ? { deployment_id: deploymentId, invite_code: code } : { deployment_id: deploymentId });
  };

  const recovery =
    !busy &&
    ((session.state === 'workspace_required' && (workspaceStatus === 'restricted' || workspaceStatus === 'failed')) ||
      !site ||
      (error !== null && SESSION_EXPIRY_CODES.includes(error.code)));
  const recoveryLine = recovery && (
    <div className="native-auth__recovery">
      {!site && !error && <span>{t('noSites')}</span>}
      {error && <span>{t(error.messageKey)}</span>}
      <Button variant="ghost" size="sm" onClick={model.retry}>
        {t('retry')}
      </Button>
    </div>
  );

  if (WAITLIST_STATES.includes(shownState)) {
    const prefill = invitation && (!invitation.registration || invitation.registration === session.registration_id) ? invitation.code : '';
    return (
      <NativeAuthLayout mode={entry.mode}>
        <WaitlistPanel
          session={session}
          policy={policy}
          statusOverride={entering ? 'activating' : undefined}
          busy={busy}
          canSubmit={Boolean(site)}
          initialCode={prefill}
          onActivate={activate}
          onRefresh={model.retry}
          onSwitchAccount={() => void switchAccount()}
        />
        {recoveryLine}
      </NativeAuthLayout>
    );
  }

  const bindReady = session.state !== 'mfa_bind_required' || Boolean(session.enrollment);
  const challengeReady = !(siteKey && session.state === 'anonymous') || challengeToken !== '';
  const canSubmit = !busy && Boolean(site) && challengeReady && (!creating || form.values.workspace_name.trim() !== '') && bindReady;
  let title: string;
  let text: string | undefined;
  let submitLabel: string | null;
  if (shownState === 'anonymous') {
    const waitlist = entry.mode === 'register' && policy?.registration_mode === 'waitlist';
    title = t(entry.mode === 'login' ? 'loginTitle' : 'registerTitle', { agentProductName: agentProductName() });
    text = waitlist ? t('registerWaitlistHint') : undefined;
    submitLabel = entry.mode === 'login' ? t('login') : waitlist ? t('joinWaitlist') : t('register');
  } else if (shownState === 'workspace_required') {
    ({ title, text } = workspaceHeading(workspaceStatus, model.workspaceReason, t));
    submitLabel = workspaceStatus === 'empty' ? t('createWorkspace') : null;
  } else {
    title = t('mfaTitle');
    text = t('mfaHint');
    submitLabel = t('verifyMfa');
  }
  if (busy && submitLabel !== null) {
    submitLabel = pendingFrom === 'anonymous' ? t(entry.mode === 'login' ? 'signingIn' : 'registering') : t('loading');
  }

  return (
    <NativeAuthLayout mode={entry.mode}>
      <form className="native-auth__form" onSubmit={onSubmit} noValidate data-hq-privacy="hidden">
        <h1 className="native-auth__title">{title}</h1>
        {text && <p className="native-auth__text">{text}</p>}
        {shownState === 'anonymous' && (
          <AccountForm
            mode={entry.mode}
            form={form}
            busy={busy}
            deploymentId={deploymentId}
            siteKey={siteKey}
            challengeMount={challengeMount}
            onChallengeToken={setChallengeToken}
            otherPageHref={otherPageHref(entry.mode === 'login' ? 'register' : 'login', entry.returnTo, linkSite)}
          />
        )}
        {shownState === 'workspace_required' && <WorkspaceFields status={workspaceStatus} form={form} busy={busy} />}
        {shownState !== 'anonymous' && shownState !== 'workspace_required' && (
          <MfaFields session={session} form={form} busy={busy} onSetUp={() => void send('mfa', { deployment_id: deploymentId, action: 'make_url' })} />
        )}
        {submitLabel !== null && (
          <Button type="submit" variant="primary" className="native-auth__submit" disabled={!canSubmit}>
            {submitLabel}
          </Button>
        )}
        {shownState !== 'anonymous' && (
          <div className="native-auth__footer">
            <Button variant="ghost" size="sm" disabled={busy} onClick={() => void switchAccount()}>
              {t('switchAccount')}
            </Button>
          </div>
        )}
        {shownState === 'anonymous' && entry.mode === 'register' && (
          <p className="native-auth__footer">
            <Link to={otherPageHref('login', entry.returnTo, linkSite)}>{t('haveAccount')}</Link>
          </p>
        )}
      </form>
      {recoveryLine}
    </NativeAuthLayout>
  );
}
