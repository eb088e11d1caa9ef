import { appConfig } from '../config';
import { useLocale } from '../i18n';
import { useTheme } from '../theme';
import { Button, SegmentedTabs } from '../ui';

// Minimal root until the application shell and routes take its place.
export function App() {
  const { t, locale, setLocale } = useLocale('common');
  const { theme, toggleTheme } = useTheme();
  return (
    <main className="app-root" data-app-shell={appConfig.appShell}>
      <h1 className="app-root__title">{appConfig.appTitles[locale]}</h1>
      <div className="app-root__actions">
        <SegmentedTabs
          ariaLabel={t('language.label')}
          value={locale}
          onValueChange={(next) => void setLocale(next === 'en-US' ? 'en-US' : 'zh-CN')}
          items={[
            { key: 'zh-CN', label: t('language.zh-CN') },
            { key: 'en-US', label: t('language.en-US') },
          ]}
        />
        <Button variant="secondary" onClick={toggleTheme} data-theme-choice={theme}>
          {t('theme.toggle')}
        </Button>
      </div>
    </main>
  );
}
