import { useTranslation } from '../../../../i18n';
import { Button, Modal, Skeleton } from '../../../../ui';
import { FilePreviewPane } from './FilePreviewPane';
import { PackageTreeView } from './PackageTreeView';
import { usePackagePreview } from './usePackagePreview';

export interface SkillPreviewDialogProps {
  skillUuid: string;
  skillName: string;
  open: boolean;
  onClose: () => void;
  closeLabel?: string;
}

/** A skill's package: the file tree beside a preview of the chosen file. */
export function SkillPreviewDialog({ skillUuid, skillName, open, onClose, closeLabel }: SkillPreviewDialogProps) {
  const { t } = useTranslation('skill-management');
  const { state, toggle, select, retryTree, retryFile } = usePackagePreview(skillUuid, open);
  return (
    <Modal open={open} title={skillName} closeLabel={closeLabel ?? t('viewModal.closeLabel')} onClose={onClose} className="skill-preview-dialog" bodyClassName="skill-preview-body">
      <nav className="skill-preview-side" aria-label={t('viewModal.filesLabel')}>
        {state.treeState === 'loading' ? (
          <div aria-busy="true" className="skill-preview-tree-skeleton">
            <Skeleton />
            <Skeleton width="70%" />
            <Skeleton width="80%" />
          </div>
        ) : state.treeState === 'error' ? (
          <div className="skill-preview-error" role="alert">
            <p>{t('viewModal.loadTreeError')}</p>
            <Button size="sm" variant="secondary" onClick={retryTree}>
              {t('retry')}
            </Button>
          </div>
        ) : state.tree.length === 0 ? (
          <p className="skill-preview-placeholder">{t('viewModal.emptyTree')}</p>
        ) : (
          <PackageTreeView
            tree={state.tree}
            expanded={state.expanded}
            selected={state.selected}
            label={t('viewModal.filesLabel')}
            unsafeLabel={t('viewModal.unsafeEntry')}
            onToggle={toggle}
            onSelect={(node) => select(node.path)}
          />
        )}
      </nav>
      <section className="skill-preview-main">
        {state.treeState === 'ready' && <FilePreviewPane selectedPath={state.selected} file={state.file} state={state.fileState} onRetry={retryFile} />}
      </section>
    </Modal>
  );
}
