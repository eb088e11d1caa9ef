import { useEffect, useState } from 'react';

import { appConfig, resolveBrandProductName } from '../../../config';
import { useLocale } from '../../../i18n';
import { Badge, Button, buttonClassName, cx } from '../../../ui';
import { sizeInMebibytes, type ClientDownload, type ClientPlatform } from '../model/clientRelease';
import { detectClientPlatform } from '../model/detectClientPlatform';
import { useClientRelease, type ClientReleaseState } from './useClientRelease';

const PLATFORMS: readonly ClientPlatform[] = ['macos', 'windows'];

function ReleaseInfo({ download }: { download: ClientDownload }) {
  const { t, locale } = useLocale('settings-center');
  const date = download.publishedDate
    ? new Intl.DateTimeFormat(locale, { year: 'numeric', month: 'long', day: 'numeric', timeZone: 'UTC' }).format(Date.parse(`${download.publishedDate}T00:00:00Z`))
    : null;
  return (
    <span className="settings-client-release">
      <span className="settings-pill">{t('clients.version', { version: download.version })}</span>
      {date && <span className="settings-client-release__date">{date}</span>}
    </span>
  );
}

function ClientCard({
  platform,
  release,
  emphasized,
  recommended,
  showRelease,
  onRetry,
}: {
  platform: ClientPlatform;
  release: ClientReleaseState;
  emphasized: boolean;
  recommended: boolean;
  showRelease: boolean;
  onRetry: () => void;
}) {
  const { t, formatNumber } = useLocale('settings-center');
  const name = t(`clients.${platform}.name`);
  const size = release.status === 'ready' && release.download.sizeBytes ? ` · ${formatNumber(sizeInMebibytes(release.download.sizeBytes), { maximumFractionDigits: 1 })} MB` : '';
  return (
    <article className={cx('settings-card', 'settings-client-card', emphasized && 'settings-client-card--emphasized')}>
      <header className="settings-client-card__header">
        <span className={cx('settings-client-card__icon', platform === 'macos' ? 'pnh-iconfont-host' : 'pnh-iconfont-Unified-Workspace')} aria-hidden="true" />
        <div>
          <h3 className="settings-card__title">
            {name}
            {recommended && release.status === 'ready' && <Badge tone="accent">{t('clients.recommended')}</Badge>}
          </h3>
          <p className="settings-card__description">
            {t(`clients.${platform}.architecture`)} · {t(`clients.${platform}.format`)}
            {size}
          </p>
        </div>
      </header>
      {release.status === 'ready' && showRelease && <ReleaseInfo download={release.download} />}
      {release.status !== 'ready' && (
        <p className="settings-client-card__status" role="status">
          {t(release.status === 'loading' ? 'clients.loading' : 'clients.error')}
        </p>
      )}
      {release.status === 'ready' && (
        <a
          className={buttonClassName({ variant: emphasized ? 'primary' : 'secondary', size: 'lg' })}
          href={release.download.url}
          target="_blank"
          rel="noopener noreferrer"
          aria-label={t(`clients.${platform}.downloadLabel`)}
        >
          {t(`clients.${platform}.download`)}
        </a>
      )}
      {release.status === 'error' && (
        <Button variant="secondary" size="lg" onClick={onRetry} aria-label={t('clients.retryLabel', { platform: name })}>
          {t('clients.retry')}
        </Button>
      )}
      {release.status === 'loading' && (
        <Button variant="secondary" size="lg" disabled>
          {t('clients.loadingButton')}
        </Button>
      )}
    </article>
  );
}

export function ClientsPanel() {
  const { t } = useLocale('settings-center');
  const macos = useClientRelease('macos');
  const windows = useClientRelease('windows');
  const releases = { macos, windows };
  const [detected, setDetected] = useState<ClientPlatform | null>(null);
  useEffect(() => {
    let live = true;
    void detectClientPlatform().then((platform) => live && setDetected(platform));
    return () => {
      live = false;
    };
  }, []);

  const a = macos.state;
  const b = windows.state;
  const shared =
    a.status === 'ready' && b.status === 'ready' && a.download.version === b.download.version && a.download.publishedDate === b.download.publishedDate
      ? a.download
      : null;
  const emphasized = detected ?? 'macos';
  const product = resolveBrandProductName('agents', appConfig.productBrand) ?? appConfig.appName;

  return (
    <div className="settings-panel">
      <header className="settings-panel__header">
        <h1 className="settings-panel__title">{t('clients.title')}</h1>
        <p className="settings-panel__description">{t('clients.description', { agentProductName: product })}</p>
      </header>
      <div aria-live="polite">{shared && <ReleaseInfo download={shared} />}</div>
      <div className="settings-client-grid">
        {PLATFORMS.map((platform) => (
          <ClientCard
            key={platform}
            platform={platform}
            release={releases[platform].state}
            emphasized={platform === emphasized}
            recommended={platform === detected}
            showRelease={!shared}
            onRetry={releases[platform].retry}
          />
        ))}
      </div>
      <p className="settings-client-note">
        <span className="pnh-iconfont-Inform" aria-hidden="true" /> {t('clients.compatibility')}
      </p>
    </div>
  );
}
