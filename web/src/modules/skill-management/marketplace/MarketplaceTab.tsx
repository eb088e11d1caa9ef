import { useTranslation } from '../../../i18n';
import { Button, Skeleton, StateEmpty, Tooltip } from '../../../ui';
import type { MarketSkill } from '../model';
import { SkillCard } from '../views/SkillCard';
import { installKey, type MarketplaceState } from './useMarketplace';

const VISIBLE_CHIPS = 3;

export function MarketChips({ entry }: { entry: MarketSkill }) {
  const { t } = useTranslation('skill-management');
  const chips = [...entry.tags.map((text) => ({ text, permission: false })), ...entry.permissions.map((text) => ({ text, permission: true }))];
  const hidden = chips.slice(VISIBLE_CHIPS);
  return (
    <>
      {chips.slice(0, VISIBLE_CHIPS).map((chip, index) => (
        <span key={index} className={chip.permission ? 'skill-chip is-permission' : 'skill-chip'}>
          {chip.text}
        </span>
      ))}
      {hidden.length > 0 && (
        <Tooltip content={t('marketplace.moreTags', { tags: hidden.map((chip) => chip.text).join('、') })}>
          <span className="skill-chip is-more" tabIndex={0}>
            +{hidden.length}
          </span>
        </Tooltip>
      )}
    </>
  );
}

export interface InstallButtonProps {
  entry: MarketSkill;
  progress: ReadonlyMap<string, number | null>;
  canManage: boolean;
  wide?: boolean;
  size?: 'sm' | 'md' | 'lg';
  onInstall: (entry: MarketSkill) => void;
}

export function InstallButton({ entry, progress, canManage, size = 'sm', onInstall }: InstallButtonProps) {
  const { t } = useTranslation('skill-management');
  if (entry.installed) {
    return (
      <Button size={size} variant="secondary" disabled>
        {t('createModal.market.installed')}
      </Button>
    );
  }
  const key = installKey(entry);
  const installing = progress.has(key);
  const fraction = progress.get(key);
  const label = installing
    ? typeof fraction === 'number'
      ? t('createModal.market.installingProgress', { percent: Math.floor(fraction * 100) })
      : t('createModal.market.installing')
    : t('createModal.market.install');
  return (
    <Button
      size={size}
      variant="primary"
      disabled={!canManage || installing}
      aria-label={installing ? label : t('createModal.market.installLabel', { name: entry.name })}
      aria-busy={installing || undefined}
      data-progress={typeof fraction === 'number' ? Math.floor(fraction * 100) : undefined}
      onClick={() => onInstall(entry)}
    >
      {label}
    </Button>
  );
}

export interface MarketplaceTabProps {
  state: MarketplaceState;
  search: string;
  canManage: boolean;
  progress: ReadonlyMap<string, number | null>;
  onInstall: (entry: MarketSkill) => void;
  onOpen: (entry: MarketSkill) => void;
  onRetry: () => void;
}

export function versionLabel(entry: MarketSkill, latest: string): string {
  return entry.latestVersion ? `v${entry.latestVersion.replace(/^[vV]/, '')}` : latest;
}

export function MarketplaceTab({ state, search, canManage, progress, onInstall, onOpen, onRetry }: MarketplaceTabProps) {
  const { t } = useTranslation('skill-management');
  if (state.loading) {
    return (
      <div className="skill-card-list" aria-busy="true">
        {[0, 1, 2].map((index) => (
          <div key={index} className="skill-card is-skeleton">
            <Skeleton height={20} width="50%" />
            <Skeleton />
          </div>
        ))}
      </div>
    );
  }
  if (state.failed) {
    return (
      <StateEmpty
        title={t('createModal.market.error')}
        description={state.failureKey ? t(state.failureKey) : t('customState.errorDescription')}
        action={
          <Button variant="secondary" onClick={onRetry}>
            {t('retry')}
          </Button>
        }
      />
    );
  }
  if (state.entries.length === 0) {
    return search.trim() ? (
      <StateEmpty variant="search" title={t('search.emptyTitle')} description={t('search.emptyDescription')} />
    ) : (
      <StateEmpty title={t('createModal.market.empty')} description={t('marketplace.description')} />
    );
  }
  return (
    <div className="skill-card-list" data-testid="market-skills">
      {state.entries.map((entry) => (
        <SkillCard
          key={installKey(entry)}
          testId={`market-card-${entry.publisher}-${entry.id}`}
          icon="spark"
          title={entry.name}
          titleMeta={versionLabel(entry, t('createModal.market.latest'))}
          description={entry.description ?? t('skillCard.noDescription')}
          footer={<MarketChips entry={entry} />}
          wideAction
          openLabel={t('skillCard.open', { name: entry.name })}
          onOpen={() => onOpen(entry)}
          actions={<InstallButton entry={entry} progress={progress} canManage={canManage} onInstall={onInstall} />}
        />
      ))}
    </div>
  );
}
