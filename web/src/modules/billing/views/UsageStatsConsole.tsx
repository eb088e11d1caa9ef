import { useMemo, useState } from 'react';

import { useLocale } from '../../../i18n';
import { useTheme } from '../../../theme';
import { SegmentedTabs, Skeleton } from '../../../ui';
import { RANGE_DAYS, rankingShares, USAGE_RANGES, type UsageRange } from '../model/overview';
import { paletteColor } from '../model/palette';
import { buildTrend } from '../model/trend';
import { TrendChart } from './TrendChart';
import { useAgentLabels, useOverview, useUsageScope } from './useUsageData';
import './usageStats.css';

function Avatar({ label, url }: { label: string; url: string | null }) {
  return url ? (
    <img className="usage-avatar" src={url} alt="" referrerPolicy="no-referrer" />
  ) : (
    <span className="usage-avatar" aria-hidden="true">
      {label.charAt(0).toUpperCase()}
    </span>
  );
}

export function UsageStatsConsole() {
  const { t, locale, formatNumber } = useLocale('billing');
  const { theme } = useTheme();
  const scope = useUsageScope();
  const [range, setRange] = useState<UsageRange>('7d');
  const summary = useOverview(scope, '7d');
  const current = useOverview(scope, range);
  const points = (value: number) => `${formatNumber(value, { maximumFractionDigits: 2 })} ${t('labels.points')}`;

  const trend = useMemo(
    () =>
      current.loading ? null : buildTrend(current.overview?.dailyUsage ?? [], { now: current.receivedAt, days: RANGE_DAYS[range], timeZone: scope.timeZone }),
    [current.loading, current.overview, current.receivedAt, range, scope.timeZone],
  );
  const ranking = useMemo(() => current.overview?.ranking ?? [], [current.overview]);
  const agentIds = useMemo(
    () => [...new Set([...ranking.map((entry) => entry.agentUuid), ...(trend?.series.map((series) => series.agentUuid) ?? [])])],
    [ranking, trend],
  );
  const { labels, labelOf, loading: labelsLoading } = useAgentLabels(scope, agentIds);
  const shares = rankingShares(ranking);
  const seriesIndex = new Map(trend?.series.map((series, index) => [series.agentUuid, index]) ?? []);
  const trendBusy = current.loading || (labelsLoading && (trend?.series.length ?? 0) > 0);

  const figures = [
    ['yesterday', summary.overview?.summary.yesterday ?? 0],
    ['thisWeek', summary.overview?.summary.thisWeek ?? 0],
    ['thisMonth', summary.overview?.summary.thisMonth ?? 0],
  ] as const;
  const total = trend ? trend.series.reduce((sum, series) => sum + series.values.reduce((a, b) => a + b, 0), 0) : 0;
  const chartSummary = t('trend.summary', { days: RANGE_DAYS[range], agents: trend?.series.length ?? 0, total: points(total) });

  return (
    <section className="usage-console">
      <header className="usage-console__header">
        <h1 className="usage-console__title">{t('title')}</h1>
        <SegmentedTabs
          ariaLabel={t('range.label')}
          value={range}
          onValueChange={(value) => setRange(value as UsageRange)}
          items={USAGE_RANGES.map((key) => ({ key, label: t(`range.${key}`), disabled: current.loading }))}
        />
      </header>
      <div className="usage-summary">
        {figures.map(([key, value]) => (
          <div key={key} className="usage-summary__card">
            <p className="usage-summary__label">{t(`summary.${key}`)}</p>
            {summary.loading ? <Skeleton height={28} width="60%" /> : <p className="usage-summary__value">{points(value)}</p>}
          </div>
        ))}
      </div>
      <section className="usage-card usage-trend">
        <h2 className="usage-card__title">{t('trend.title')}</h2>
        {trendBusy || !trend ? (
          <Skeleton height={260} />
        ) : (
          <TrendChart trend={trend} labelOf={labelOf} timeZone={scope.timeZone} locale={locale} theme={theme} pointSuffix={t('labels.pointSuffix')} summary={chartSummary} />
        )}
      </section>
      <section className="usage-card usage-ranking">
        <h2 className="usage-card__title">{t('ranking.title')}</h2>
        {current.loading ? (
          [0, 1, 2, 3].map((key) => <Skeleton key={key} height={24} />)
        ) : ranking.length === 0 ? (
          <p className="usage-ranking__empty">{t('ranking.empty')}</p>
        ) : (
          <ol className="usage-ranking__list">
            {ranking.map((entry, index) => {
              const label = labelOf(entry.agentUuid);
              const color = paletteColor(seriesIndex.get(entry.agentUuid) ?? index);
              return (
                <li key={entry.agentUuid} className="usage-ranking__row">
                  <Avatar label={label} url={labels.get(entry.agentUuid)?.avatarUrl ?? null} />
                  <span className="usage-ranking__name">{label}</span>
                  <span className="usage-ranking__bar" aria-hidden="true">
                    <UsageBar share={shares[index] ?? 0} color={color} />
                  </span>
                  <span className="usage-ranking__value">{points(entry.credits)}</span>
                </li>
              );
            })}
          </ol>
        )}
      </section>
    </section>
  );
}

/** A bar whose length and colour are set through the CSSOM (no inline style attribute). */
function UsageBar({ share, color }: { share: number; color: string }) {
  return (
    <span
      className="usage-ranking__fill"
      ref={(element) => {
        if (!element) return;
        element.style.width = `${share}%`;
        element.style.backgroundColor = color;
      }}
    />
  );
}
