import { useCallback, useEffect, useRef, useState } from 'react';

import { filterMarketSkills, isSkillTextError, marketIdentityKey, type MarketSkill } from '../model';
import { installMarketSkill, loadMarketplace } from './marketplaceClient';

export interface MarketplaceState {
  loading: boolean;
  failed: boolean;
  /** The failure's own text key when it has one (a missing configuration). */
  failureKey?: string;
  entries: MarketSkill[];
}

/** The marketplace list for the committed search; only the latest load applies. */
export function useMarketplaceList(active: boolean, search: string, reloadKey: string): MarketplaceState & { markInstalled: (entry: MarketSkill, uuid: string) => void } {
  const [loaded, setLoaded] = useState<{ key: string; failed: boolean; failureKey?: string; entries: MarketSkill[] }>({ key: '', failed: false, entries: [] });
  const epoch = useRef(0);
  const key = `${search}\u0000${reloadKey}`;
  useEffect(() => {
    if (!active) return;
    const ticket = ++epoch.current;
    const controller = new AbortController();
    loadMarketplace(search, controller.signal).then(
      (entries) => ticket === epoch.current && setLoaded({ key, failed: false, entries: filterMarketSkills(entries, search) }),
      (error: unknown) =>
        ticket === epoch.current && setLoaded({ key, failed: true, entries: [], failureKey: isSkillTextError(error) && error.key === 'marketplace.configurationMissing' ? error.key : undefined }),
    );
    return () => controller.abort();
  }, [active, key, search]);
  const markInstalled = useCallback((entry: MarketSkill, uuid: string) => {
    const id = marketIdentityKey(entry.publisher, entry.id);
    setLoaded((current) => ({
      ...current,
      entries: current.entries.map((item) => (marketIdentityKey(item.publisher, item.id) === id ? { ...item, installed: true, installedSkillUuid: uuid } : item)),
    }));
  }, []);
  return { loading: loaded.key !== key, failed: loaded.failed, failureKey: loaded.failureKey, entries: loaded.entries, markInstalled };
}

export const installKey = (entry: MarketSkill) => marketIdentityKey(entry.publisher, entry.id);

/** One install per publisher and id at a time, with the download's progress of each. */
export function useMarketInstalls(onInstalled: (entry: MarketSkill, uuid: string) => void, onFailed: (error: unknown) => void) {
  const running = useRef(new Set<string>());
  const [progress, setProgress] = useState<ReadonlyMap<string, number | null>>(new Map());
  const update = (key: string, value: number | null | undefined) =>
    setProgress((current) => {
      const next = new Map(current);
      if (value === undefined) next.delete(key);
      else next.set(key, value);
      return next;
    });

  const install = async (entry: MarketSkill) => {
    const key = installKey(entry);
    if (entry.installed || running.current.has(key)) return;
    running.current.add(key);
    update(key, null);
    try {
      const skill = await installMarketSkill(entry, (fraction) => update(key, fraction));
      onInstalled(entry, skill.skillUuid);
    } catch (error) {
      onFailed(error);
    } finally {
      running.current.delete(key);
      update(key, undefined);
    }
  };
  return { install, progress };
}
