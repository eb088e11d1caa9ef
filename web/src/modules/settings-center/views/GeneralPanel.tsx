import { useEffect, useState } from 'react';

import { requestDesktopUpdateCheck } from '../../../app/update';
import { isDesktopShell } from '../../../config';
import { useLocale, type Locale } from '../../../i18n';
import { getAppVersion } from '../../../platform';
import { useSessionStore } from '../../../session/sessionStore';
import { nativeTokenClaims } from '../../../session/nativeSignIn';
import { signOut } from '../../../session/reauth';
import { sessionEnvironment } from '../../../session/sessionEnvironment';
import { useTheme } from '../../../theme';
import { Button, Select } from '../../../ui';

function firstText(...values: Array<string | null | undefined>): string | null {
  for (const value of values) if (typeof value === 'string' && value.trim() !== '') return value.trim();
  return null;
}

function AccountSummary() {
  const { t } = useLocale(['settings-center', 'common']);
  const user = useSessionStore((state) => state.currentUser);
  const name =
    firstText(user?.display_name, user?.email, user?.accountInfo?.name, user?.accountInfo?.email) ?? t('common:appShell.accountName');
  const email = firstText(user?.email, user?.accountInfo?.email);
  const avatar = firstText(user?.accountInfo?.icon_url);
  return (
    <section className="settings-card settings-account" aria-label={t('personal.general.accountInfoLabel')}>
      {avatar ? (
        <img className="settings-account__avatar" src={avatar} alt="" />
      ) : (
        <span className="settings-account__avatar" aria-hidden="true">
          {name.charAt(0).toUpperCase()}
        </span>
      )}
      <div className="settings-account__text">
        <p className="settings-account__name">{name}</p>
        {email && <p className="settings-account__email">{email}</p>}
      </div>
    </section>
  );
}

function Preferences() {
  const { t, locale, setLocale } = useLocale(['settings-center', 'common']);
  const { theme, toggleTheme } = useTheme();
  const languages: Locale[] = ['zh-CN', 'en-US'];
  return (
    <section className="settings-card settings-preferences">
      <label className="settings-row">
        <span className="settings-row__label">{t('common:appShell.accountDialog.languageLabel')}</span>
        <Select
          aria-label={t('common:appShell.accountDialog.languageLabel')}
          value={locale}
          options={languages.map((value) => ({ value, label: t(`personal.languageOptions.${value}`) }))}
          onChange={(event) => {
            const next = event.target.value;
            if (next === 'zh-CN' || next === 'en-US') void setLocale(next);
          }}
        />
      </label>
      <label className="settings-row">
        <span className="settings-row__label">{t('common:appShell.accountDialog.themeLabel')}</span>
        <Select
          aria-label={t('common:appShell.accountDialog.themeLabel')}
          value={theme}
          options={[
            { value: 'light', label: t('common:themeLight') },
            { value: 'dark', label: t('common:themeDark') },
          ]}
          onChange={(event) => {
            if (event.target.value !== theme) toggleTheme();
          }}
        />
      </label>
    </section>
  );
}

function DesktopActions() {
  const { t } = useLocale('settings-center');
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    getAppVersion().then(
      (value) => live && setVersion(typeof value === 'string' && value.trim() ? value.trim() : null),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);
  return (
    <section className="settings-desktop-actions" aria-label={t('personal.desktopActions.label')}>
      <div className="settings-card settings-action-card">
        <div className="settings-action-card__text">
          <h3 className="settings-card__title">
            {t('personal.desktopUpdate.title')}
            {version && <span className="settings-pill">v{version}</span>}
          </h3>
          <p className="settings-card__description">{t('personal.desktopUpdate.description')}</p>
        </div>
        <Button variant="secondary" onClick={requestDesktopUpdateCheck}>
          <span className="pnh-iconfont-update" aria-hidden="true" />
          {t('personal.desktopUpdate.checkButton')}
        </Button>
      </div>
      <SignOutCard title={t('personal.logout.title')} description={t('personal.logout.description')} button={t('personal.logout.button')} />
    </section>
  );
}

function SignOutCard({ title, description, button }: { title: string; description: string; button: string }) {
  return (
    <div className="settings-card settings-action-card settings-action-card--danger">
      <div className="settings-action-card__text">
        <h3 className="settings-card__title">{title}</h3>
        <p className="settings-card__description">{description}</p>
      </div>
      <Button variant="secondary" className="settings-danger-button" onClick={() => signOut()}>
        {button}
      </Button>
    </div>
  );
}

function WebSignOut() {
  const { t } = useLocale('native-auth');
  const token = useSessionStore((state) => state.authToken);
  if (sessionEnvironment().authEntry !== 'native' || !nativeTokenClaims(token)?.workspaceUuid) return null;
  return (
    <SignOutCard
      title={t('settingsCenter.signOutTitle')}
      description={t('settingsCenter.signOutDescription')}
      button={t('settingsCenter.signOut')}
    />
  );
}

export function GeneralPanel() {
  const { t } = useLocale('settings-center');
  return (
    <div className="settings-panel">
      <header className="settings-panel__header">
        <h1 className="settings-panel__title">{t('personal.general.title')}</h1>
        <p className="settings-panel__description">{t('personal.general.description')}</p>
      </header>
      <AccountSummary />
      <Preferences />
      {isDesktopShell() ? <DesktopActions /> : <WebSignOut />}
    </div>
  );
}
