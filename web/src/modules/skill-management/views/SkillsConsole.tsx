// The settings centre's "Skills" section: the marketplace and the installed skills.
import { useEffect, useRef, useState } from 'react';
import { Plus } from 'lucide-react';

import { useLocale, useTranslation } from '../../../i18n';
import { usePermissions } from '../../../permissions/usePermissions';
import { AlertDialog, Button, ListSearchInput, PageHeader, SegmentedTabs, toast } from '../../../ui';
import { createSkillItem, updateSkillItem, uploadSkillPackage } from '../api';
import { MarketDetailDialog } from '../marketplace/MarketDetailDialog';
import { MarketplaceTab } from '../marketplace/MarketplaceTab';
import { useMarketInstalls, useMarketplaceList } from '../marketplace/useMarketplace';
import { skillNameFromPackageFile, type MarketSkill, type SkillDraft, type SkillItem } from '../model';
import { InstalledSkillsTab, type GroupFilter } from './InstalledSkillsTab';
import { SkillPreviewDialog } from './preview/SkillPreviewDialog';
import { EMPTY_DRAFT, SkillEditorModal } from './SkillEditorModal';
import { useInstalledSkills } from './useInstalledSkills';
import { useSkillActions } from './useSkillActions';
import { useSkillErrorToast } from './useSkillErrorToast';
import './skills.css';

const SEARCH_DELAY_MS = 300;
type Tab = 'marketplace' | 'custom';

interface EditorState {
  mode: 'create' | 'edit';
  draft: SkillDraft;
  skillUuid?: string;
}

export interface SkillsConsoleProps {
  /** Set by the settings centre, which draws the page around it. */
  embedded?: boolean;
}

export function SkillsConsole({ embedded = true }: SkillsConsoleProps) {
  const { t } = useTranslation('skill-management');
  const { locale } = useLocale();
  const canManage = usePermissions().canManageSkill();
  const showError = useSkillErrorToast();
  const [tab, setTab] = useState<Tab>('marketplace');
  const [group, setGroup] = useState<GroupFilter>('all');
  const [typed, setTyped] = useState('');
  const [search, setSearch] = useState('');
  const [reload, setReload] = useState(0);
  // Showing a tab again loads it again.
  const [shown, setShown] = useState(0);
  const [editor, setEditor] = useState<EditorState | null>(null);
  const [preview, setPreview] = useState<SkillItem | null>(null);
  const [detail, setDetail] = useState<MarketSkill | null>(null);
  const timer = useRef<number | undefined>(undefined);

  useEffect(() => () => window.clearTimeout(timer.current), []);
  const commitSearch = (value: string) => {
    setTyped(value);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setSearch(value), SEARCH_DELAY_MS);
  };
  const clearSearch = () => {
    window.clearTimeout(timer.current);
    setTyped('');
    setSearch('');
  };
  const reloadAll = () => setReload((value) => value + 1);

  const installedKey = `${search}\u0000${reload}\u0000${shown}\u0000${locale}`;
  const installed = useInstalledSkills(tab === 'custom', installedKey);
  const market = useMarketplaceList(tab === 'marketplace', search, `${reload}\u0000${shown}`);
  const showTab = (next: Tab) => {
    if (next === tab) return;
    setTab(next);
    setShown((value) => value + 1);
  };
  const installs = useMarketInstalls(
    (entry, uuid) => {
      market.markInstalled(entry, uuid);
      setDetail(null);
      setEditor(null);
      setGroup('market');
      toast.success(t('toasts.import'));
    },
    showError,
  );
  const actions = useSkillActions(reloadAll, (item) =>
    setEditor({ mode: 'edit', skillUuid: item.skillUuid, draft: { name: item.name ?? '', description: item.description ?? '', documentation: item.documentation, icon: item.icon } }),
  );

  const afterCreate = (message: string) => {
    setEditor(null);
    showTab('custom');
    setGroup('custom');
    clearSearch();
    reloadAll();
    toast.success(message);
  };

  const submit = async (draft: SkillDraft): Promise<boolean> => {
    if (!editor) return false;
    try {
      if (editor.mode === 'create') {
        await createSkillItem(draft);
        afterCreate(t('toasts.create'));
      } else if (editor.skillUuid) {
        await updateSkillItem(editor.skillUuid, draft);
        setEditor(null);
        reloadAll();
        toast.success(t('toasts.edit'));
      }
      return true;
    } catch {
      return false;
    }
  };

  const upload = async (file: File): Promise<boolean> => {
    try {
      await uploadSkillPackage({ name: skillNameFromPackageFile(file.name), scope: 'workspace', file, fileName: file.name });
      afterCreate(t('toasts.import'));
      return true;
    } catch (error) {
      showError(error);
      return false;
    }
  };

  const openCreate = () => setEditor({ mode: 'create', draft: EMPTY_DRAFT });
  const liveDetail = detail ? (market.entries.find((entry) => entry.publisher === detail.publisher && entry.id === detail.id) ?? detail) : null;

  return (
    <div className="skills-console">
      <PageHeader
        embedded={embedded}
        title={t('title')}
        description={t('description')}
        actions={
          canManage ? (
            <Button variant="primary" onClick={openCreate}>
              <Plus size={16} aria-hidden /> {t('createButton')}
            </Button>
          ) : undefined
        }
      />
      <div className="skills-console-bar">
        <SegmentedTabs
          ariaLabel={t('title')}
          value={tab}
          onValueChange={(key) => showTab(key as Tab)}
          items={[
            { key: 'marketplace', label: t('tabs.marketplace') },
            { key: 'custom', label: t('tabs.custom') },
          ]}
        />
        <ListSearchInput value={typed} placeholder={t('searchPlaceholder')} aria-label={t('searchPlaceholder')} onChange={(event) => commitSearch(event.target.value)} />
      </div>
      {tab === 'marketplace' ? (
        <MarketplaceTab
          state={market}
          search={search}
          canManage={canManage}
          progress={installs.progress}
          onInstall={(entry) => canManage && void installs.install(entry)}
          onOpen={setDetail}
          onRetry={reloadAll}
        />
      ) : (
        <InstalledSkillsTab
          state={installed}
          search={search}
          group={group}
          onGroupChange={setGroup}
          canManage={canManage}
          onCreate={openCreate}
          onRetry={reloadAll}
          onPreview={setPreview}
          actions={actions}
        />
      )}
      <SkillEditorModal
        open={editor !== null}
        mode={editor?.mode ?? 'create'}
        initialDraft={editor?.draft ?? EMPTY_DRAFT}
        onSubmit={submit}
        onUpload={upload}
        onClose={() => setEditor(null)}
      />
      <SkillPreviewDialog skillUuid={preview?.skillUuid ?? ''} skillName={preview?.name ?? preview?.id ?? ''} open={preview !== null} onClose={() => setPreview(null)} />
      <MarketDetailDialog entry={liveDetail} progress={installs.progress} canManage={canManage} onInstall={(entry) => canManage && void installs.install(entry)} onClose={() => setDetail(null)} />
      <AlertDialog
        open={actions.deleting !== null}
        variant="danger"
        title={t('deleteModal.title')}
        description={t('deleteModal.description', { name: actions.deleting?.name ?? actions.deleting?.id ?? '' })}
        confirmText={t('actions.delete')}
        cancelText={t('cancel')}
        onConfirm={actions.confirmDelete}
        onCancel={actions.cancelDelete}
        closeOnConfirm={false}
      />
    </div>
  );
}
