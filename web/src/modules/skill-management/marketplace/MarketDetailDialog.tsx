import { useTranslation } from '../../../i18n';
import { Modal } from '../../../ui';
import type { MarketSkill } from '../model';
import { InstallButton, versionLabel } from './MarketplaceTab';

export interface MarketDetailDialogProps {
  entry: MarketSkill | null;
  progress: ReadonlyMap<string, number | null>;
  canManage: boolean;
  onInstall: (entry: MarketSkill) => void;
  onClose: () => void;
}

/** A marketplace skill's details; it follows the list entry, so it turns to "Installed" by itself. */
export function MarketDetailDialog({ entry, progress, canManage, onInstall, onClose }: MarketDetailDialogProps) {
  const { t } = useTranslation('skill-management');
  const chips = entry ? [...entry.tags, ...entry.permissions] : [];
  return (
    <Modal
      open={entry !== null}
      title={entry ? `${entry.name} ${versionLabel(entry, t('createModal.market.latest'))}` : ''}
      closeLabel={t('marketDetail.closeLabel')}
      onClose={onClose}
      className="skill-market-detail"
      footer={entry ? <InstallButton entry={entry} progress={progress} canManage={canManage} size="lg" onInstall={onInstall} /> : undefined}
    >
      {entry && (
        <>
          <section>
            <h4>{t('marketDetail.descriptionTitle')}</h4>
            <p>{entry.description ?? t('skillCard.noDescription')}</p>
          </section>
          <section>
            <h4>{t('marketDetail.tagsTitle')}</h4>
            {chips.length > 0 ? (
              <div className="skill-card-chips">
                {chips.map((chip, index) => (
                  <span key={index} className="skill-chip">
                    {chip}
                  </span>
                ))}
              </div>
            ) : (
              <p>{t('marketDetail.noTags')}</p>
            )}
          </section>
        </>
      )}
    </Modal>
  );
}
