import { useMemo, useState } from 'react';

import { appConfig, resolveAppTitleByLocale, type SourceSite } from '../../config';
import { useLocale } from '../../i18n';
import { Badge, Button, ErrorStateCard, LoadingStateCard, Select } from '../../ui';
import { navigateToSignIn, sourceHandOffUrl } from '../reauth';
import { sessionEnvironment } from '../sessionEnvironment';
import { chooseSourceSite, listedSourceSites, readSourceSiteChoice, sourceSiteLabel, storeSourceSiteChoice } from './sourceSiteChoice';

type PickerState =
  | { phase: 'loading' }
  | { phase: 'error'; invalidSite: boolean }
  | { phase: 'ready'; sites: SourceSite[]; chosenKey: string | null };

/** The configured sites, normalised again; an empty list leaves nothing to sign in through. */
function loadSites(): PickerState {
  const sites = listedSourceSites(sessionEnvironment().sourceSites);
  if (sites.length === 0) return { phase: 'error', invalidSite: false };
  return { phase: 'ready', sites, chosenKey: chooseSourceSite(sites, readSourceSiteChoice())?.key ?? null };
}

/** The desktop sign-in page: choose the source site whose console signs the user in. */
export function SourceSitePicker() {
  const { t, locale } = useLocale();
  const [state, setState] = useState<PickerState>(loadSites);
  const [chosenKey, setChosenKey] = useState<string | null>(() => (state.phase === 'ready' ? state.chosenKey : null));

  const reload = () => {
    setState({ phase: 'loading' });
    const next = loadSites();
    setState(next);
    if (next.phase === 'ready') setChosenKey(next.chosenKey);
  };

  const options = useMemo(
    () =>
      state.phase === 'ready'
        ? state.sites.map((site) => ({ value: site.key, label: sourceSiteLabel(site, locale), description: site.consoleUrl }))
        : [],
    [state, locale],
  );

  const submit = () => {
    if (state.phase !== 'ready') return;
    const site = state.sites.find((candidate) => candidate.key === chosenKey);
    if (!site) return;
    const url = sourceHandOffUrl(site);
    if (!url) {
      setState({ phase: 'error', invalidSite: true });
      return;
    }
    storeSourceSiteChoice(site.key);
    void navigateToSignIn(url);
  };

  return (
    <div className="login-page">
      <section className="login-page__window">
        <img className="login-page__logo" src={appConfig.brandLogoSrc} alt="" />
        <div className="login-page__heading">
          <h1 className="login-page__title">{t('login.title', { appName: resolveAppTitleByLocale(locale, appConfig.appTitles) })}</h1>
          <Badge tone="accent" variant="pill">
            {t('login.betaLabel')}
          </Badge>
        </div>
        <p className="login-page__description">{t('login.description')}</p>
        {state.phase === 'loading' && <LoadingStateCard title={t('login.loadingTitle')} description={t('login.loadingDescription')} />}
        {state.phase === 'error' && (
          <ErrorStateCard
            title={t('login.errorTitle')}
            description={state.invalidSite ? t('login.invalidSiteDescription') : undefined}
            action={
              <Button variant="secondary" onClick={reload}>
                {t('login.retryButton')}
              </Button>
            }
          />
        )}
        {state.phase === 'ready' && (
          <form
            className="login-page__form"
            onSubmit={(event) => {
              event.preventDefault();
              submit();
            }}
          >
            <label className="login-page__label" id="login-site-label">
              {t('login.siteLabel')}
            </label>
            <Select
              aria-label={t('login.siteLabel')}
              options={options}
              value={chosenKey}
              valueDisplay="label"
              onChange={(event) => setChosenKey(event.target.value)}
            />
            <Button type="submit" disabled={!chosenKey}>
              {t('login.submitButton')}
            </Button>
          </form>
        )}
      </section>
    </div>
  );
}
