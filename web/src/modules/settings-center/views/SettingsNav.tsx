import { Link } from 'react-router';

import { useLocale } from '../../../i18n';
import { cx } from '../../../ui';
import { SETTINGS_GROUPS, sectionHref, type SettingsSection } from '../model/sections';

export function SettingsNav({
  current,
  returnTo,
  scopeId,
  showClients,
}: {
  current: SettingsSection;
  returnTo: string;
  scopeId: string | null;
  showClients: boolean;
}) {
  const { t } = useLocale('settings-center');
  return (
    <nav className="settings-center-nav" aria-label={t('navLabel')}>
      {SETTINGS_GROUPS.map(({ group, items }) => (
        <div key={group} className="settings-center-nav__group">
          <h2 className="settings-center-nav__heading">{t(`navGroups.${group}`)}</h2>
          <ul className="settings-center-nav__list">
            {items
              .filter((item) => item.section !== 'clients' || showClients)
              .map((item) => (
                <li key={item.section}>
                  <Link
                    className={cx('settings-center-nav__item', item.section === current && 'settings-center-nav__item--active')}
                    to={sectionHref(item.path, returnTo, scopeId)}
                    state={{ returnTo }}
                    aria-current={item.section === current ? 'page' : undefined}
                  >
                    <span className={cx('settings-center-nav__icon', item.icon)} aria-hidden="true" />
                    <span>{t(`nav.${item.section}`)}</span>
                  </Link>
                </li>
              ))}
          </ul>
        </div>
      ))}
    </nav>
  );
}
