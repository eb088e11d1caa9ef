import type { ReactNode } from 'react';

import { appConfig } from '../../../config';
import { resolveBrandProductName } from '../../../config/brands';
import { isLocale, useLocale } from '../../../i18n';
import { Select } from '../../../ui';
import { AuthShowcase } from '../showcase/AuthShowcase';
import type { AuthMode } from '../model/entryParams';

export function agentProductName(): string {
  return resolveBrandProductName('agents', appConfig.productBrand) ?? appConfig.appName;
}

/** The account pages' frame: brand bar with the language choice, the panel, and on the login page the showcase. */
export function NativeAuthLayout({ mode, children }: { mode: AuthMode; children: ReactNode }) {
  const { t, locale, setLocale } = useLocale('common');
  return (
    <div className={`native-auth native-auth--${mode}`} data-brand={appConfig.productBrand}>
      {mode === 'login' && (
        <div className="native-auth__showcase">
          <AuthShowcase />
        </div>
      )}
      <div className="native-auth__main">
        <header className="native-auth__topbar">
          <span className="native-auth__brand">
            <img src={appConfig.brandLogoSrc} width={32} height={32} alt="" />
            <span>{agentProductName()}</span>
          </span>
          <div className="native-auth__language">
          <Select
            size="sm"
            aria-label={t('appShell.accountDialog.languageLabel')}
            value={locale}
            options={[
              { value: 'zh-CN', label: t('appShell.accountDialog.languageOptions.zh-CN') },
              { value: 'en-US', label: t('appShell.accountDialog.languageOptions.en-US') },
            ]}
            onChange={(event) => {
              if (isLocale(event.target.value)) void setLocale(event.target.value);
            }}
          />
          </div>
        </header>
        <main className="native-auth__panel">{children}</main>
      </div>
    </div>
  );
}
