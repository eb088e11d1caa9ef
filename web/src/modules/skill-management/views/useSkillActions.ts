// Edit, download, package update and delete of installed skills. Each runs at most once per
// skill at a time; failures toast and nothing is retried by itself.
import { useState } from 'react';

import { useTranslation } from '../../../i18n';
import { isHttpError } from '../../../http';
import { toast } from '../../../ui';
import { saveOrDownload } from '../../chat-playground';
import { deleteSkillItem, downloadSkillArchive, fetchSkillItem, updateSkillPackage } from '../api';
import { skillDownloadFileName, type SkillItem } from '../model';
import { useSingleFlight } from './useSingleFlight';
import { useSkillErrorToast } from './useSkillErrorToast';

export function useSkillActions(onChanged: () => void, onEdit: (item: SkillItem) => void) {
  const { t } = useTranslation('skill-management');
  const { t: tCommon } = useTranslation('common');
  const showError = useSkillErrorToast();
  const { run, busy } = useSingleFlight();
  const [deleting, setDeleting] = useState<SkillItem | null>(null);

  const edit = (item: SkillItem) =>
    void run('edit', async () => {
      try {
        onEdit(await fetchSkillItem(item.skillUuid, { showErrorToast: false }));
      } catch {
        toast.error(tCommon('httpError.toastTitle'));
      }
    });

  const download = (item: SkillItem) =>
    void run(`download:${item.skillUuid}`, async () => {
      try {
        const blob = await downloadSkillArchive(item.skillUuid);
        // The desktop shell saves through its own dialog; a browser downloads through a link.
        await saveOrDownload(blob, skillDownloadFileName(item.name, item.skillUuid), tCommon('httpError.toastTitle'));
      } catch {
        toast.error(tCommon('httpError.toastTitle'));
      }
    });

  const updatePackage = (item: SkillItem, file: File) =>
    void run(`package:${item.skillUuid}`, async () => {
      try {
        await updateSkillPackage(item.skillUuid, file);
        toast.success(t('actions.updatePackageSuccess'));
        onChanged();
      } catch (error) {
        if (isHttpError(error) && error.errorCode === 'skill_package_name_mismatch') toast.error(t('actions.updatePackageNameMismatch'));
        else showError(error);
      }
    });

  const confirmDelete = () => {
    const item = deleting;
    if (!item) return;
    void run(`delete:${item.skillUuid}`, async () => {
      try {
        await deleteSkillItem(item.skillUuid);
        toast.success(t('toasts.delete'));
        onChanged();
      } catch {
        // The HTTP client's own toast reports it.
      } finally {
        setDeleting(null);
      }
    });
  };

  return { busy, edit, download, updatePackage, deleting, askDelete: setDeleting, cancelDelete: () => setDeleting(null), confirmDelete };
}
