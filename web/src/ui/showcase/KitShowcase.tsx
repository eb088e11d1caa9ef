import { useState, type ReactNode } from 'react';

import { useLocale, type Locale } from '../../i18n';
import { useTheme } from '../../theme';
import {
  ActionMenu,
  AlertDialog,
  ApprovalModeSelect,
  Badge,
  Breadcrumb,
  Button,
  CheckboxField,
  DateInput,
  DependentOption,
  EditIcon,
  ErrorStateCard,
  FileTypeBadge,
  FormField,
  Glyph,
  HelpIcon,
  Input,
  ListSearchInput,
  LoadingSpinner,
  LoadingStateCard,
  Modal,
  MultiSelect,
  OverflowTooltip,
  PageHeader,
  Pagination,
  PasswordField,
  PauseIcon,
  PlayIcon,
  Popover,
  RadioGroup,
  SegmentedTabs,
  Select,
  Skeleton,
  StateEmpty,
  Switch,
  Table,
  Tabs,
  Textarea,
  Tooltip,
  useToast,
  WarningIcon,
  type ApprovalMode,
} from '..';

// A review page for the kit, built only for tests and design review; it is never part of
// the shipped application.

interface ShowcaseRow {
  id: number;
  name: string;
  status: string;
  owner: string;
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="kit-showcase__section">
      <h2 className="kit-showcase__section-title">{title}</h2>
      <div className="kit-showcase__row">{children}</div>
    </section>
  );
}

export function KitShowcase() {
  const { t, locale, setLocale } = useLocale('design-system');
  const { theme, setTheme } = useTheme();
  const { pushToast } = useToast();
  const s = (key: string) => t(`showcase.samples.${key}`);

  const [name, setName] = useState('');
  const [model, setModel] = useState('fast');
  const [approval, setApproval] = useState<ApprovalMode>('default');
  const [skills, setSkills] = useState(['logs', 'metrics', 'traces', 'alerts']);
  const [date, setDate] = useState('2026-12-17');
  const [agree, setAgree] = useState(true);
  const [frequency, setFrequency] = useState('weekly');
  const [upgrade, setUpgrade] = useState(true);
  const [observe, setObserve] = useState<boolean | null>(null);
  const [tab, setTab] = useState('overview');
  const [view, setView] = useState('list');
  const [page, setPage] = useState(5);
  const [modalOpen, setModalOpen] = useState(false);
  const [alertOpen, setAlertOpen] = useState(false);

  const skillOptions = ['logs', 'metrics', 'traces', 'alerts', 'reports'].map((value) => ({
    value,
    label: s(`skill${value[0]!.toUpperCase()}${value.slice(1)}`),
    nonRemovable: value === 'logs',
  }));

  return (
    <main className="kit-showcase" data-testid="kit-showcase">
      <PageHeader
        title={t('showcase.title')}
        description={t('showcase.description')}
        actions={
          <>
            <SegmentedTabs
              ariaLabel={t('showcase.language')}
              value={locale}
              onValueChange={(next) => void setLocale(next as Locale)}
              items={[
                { key: 'zh-CN', label: t('common:language.zh-CN') },
                { key: 'en-US', label: t('common:language.en-US') },
              ]}
            />
            <SegmentedTabs
              ariaLabel={t('showcase.theme')}
              value={theme}
              onValueChange={(next) => setTheme(next === 'dark' ? 'dark' : 'light')}
              items={[
                { key: 'light', label: t('showcase.light') },
                { key: 'dark', label: t('showcase.dark') },
              ]}
            />
          </>
        }
      />

      <Section title={t('showcase.sections.buttons')}>
        <Button>{s('primary')}</Button>
        <Button variant="secondary">{s('secondary')}</Button>
        <Button variant="ghost">{s('ghost')}</Button>
        <Button variant="cancel">{s('cancel')}</Button>
        <Button size="sm">{s('small')}</Button>
        <Button size="lg">{s('large')}</Button>
        <Button iconOnly variant="secondary" aria-label={s('add')} title={s('add')}>
          <Glyph name="New" />
        </Button>
        <Button disabled>{s('primary')}</Button>
        <span className="kit-showcase__icons" aria-hidden="true">
          <EditIcon /> <PauseIcon /> <PlayIcon /> <WarningIcon /> <Glyph name="Home" /> <Glyph name="Setting" />
        </span>
      </Section>

      <Section title={t('showcase.sections.badges')}>
        <Badge>{s('badgeDefault')}</Badge>
        <Badge tone="accent">{s('badgeAccent')}</Badge>
        <Badge tone="success" variant="pill">{s('badgeSuccess')}</Badge>
        <Badge tone="warning">{s('badgeWarning')}</Badge>
        <Badge tone="danger" variant="pill">{s('badgeDanger')}</Badge>
        <FileTypeBadge fileName={s('fileReport')} />
        <FileTypeBadge fileName={s('fileNotes')} size="sm" />
      </Section>

      <Section title={t('showcase.sections.inputs')}>
        <div className="kit-showcase__grid">
          <FormField label={s('name')} hint={s('nameHint')} htmlFor="kit-name">
            <Input id="kit-name" value={name} placeholder={s('namePlaceholder')} onValueChange={setName} />
          </FormField>
          <FormField label={s('name')} error={s('nameError')} htmlFor="kit-name-invalid">
            <Input id="kit-name-invalid" invalid size="sm" placeholder={s('namePlaceholder')} />
          </FormField>
          <FormField label={s('search')}>
            <ListSearchInput aria-label={s('search')} placeholder={s('search')} size="lg" />
          </FormField>
          <FormField label={s('password')}>
            <PasswordField aria-label={s('password')} defaultValue="secret-value" />
          </FormField>
          <FormField label={s('notes')}>
            <Textarea rows={3} placeholder={s('notesPlaceholder')} aria-label={s('notes')} />
          </FormField>
        </div>
      </Section>

      <Section title={t('showcase.sections.choices')}>
        <div className="kit-showcase__grid">
          <FormField label={s('model')}>
            <Select
              aria-label={s('model')}
              value={model}
              onChange={(event) => setModel(event.target.value)}
              placeholder={s('modelPlaceholder')}
              options={[
                { value: 'fast', label: s('fast'), description: s('fastDescription') },
                { value: 'pro', label: s('pro'), description: s('proDescription'), badge: <Badge tone="accent">{s('recommended')}</Badge> },
              ]}
            />
          </FormField>
          <FormField label={s('approval')}>
            <ApprovalModeSelect
              aria-label={s('approval')}
              value={approval}
              onValueChange={setApproval}
              labels={{
                defaultLabel: s('approvalDefault'),
                defaultDescription: s('approvalDefaultDescription'),
                fullAccessLabel: s('approvalFull'),
                fullAccessDescription: s('approvalFullDescription'),
              }}
            />
          </FormField>
          <FormField label={s('skills')}>
            <MultiSelect
              aria-label={s('skills')}
              value={skills}
              onChange={setSkills}
              options={skillOptions}
              placeholder={s('skillsPlaceholder')}
              searchPlaceholder={s('skillsSearch')}
              emptyText={s('skillsEmpty')}
              clearLabel={s('clear')}
            />
          </FormField>
          <FormField label={s('dueDate')}>
            <DateInput value={date} onChange={setDate} locale={locale} placeholder={s('datePlaceholder')} />
          </FormField>
        </div>
        <CheckboxField checked={agree} onCheckedChange={setAgree} label={s('agree')} />
        <RadioGroup
          aria-label={s('frequency')}
          value={frequency}
          onValueChange={setFrequency}
          options={[
            { value: 'daily', label: s('daily') },
            { value: 'weekly', label: s('weekly') },
            { value: 'monthly', label: s('monthly') },
          ]}
        />
        <RadioGroup
          aria-label={s('frequency')}
          variant="segmented"
          value={frequency}
          onValueChange={setFrequency}
          options={[
            { value: 'daily', label: s('daily') },
            { value: 'weekly', label: s('weekly') },
            { value: 'monthly', label: s('monthly') },
          ]}
        />
      </Section>

      <Section title={t('showcase.sections.switches')}>
        <label className="kit-showcase__switch">
          <Switch checked={upgrade} onCheckedChange={setUpgrade} label={s('autoUpgrade')} /> {s('autoUpgrade')}
        </label>
        <label className="kit-showcase__switch">
          <Switch checked={false} blocked label={s('notifications')} title={s('locked')} /> {s('notifications')}
        </label>
        <Switch checked={observe} onCheckedChange={setObserve} label={s('undecided')} initialLabels={{ off: s('off'), on: s('on') }} />
        <Switch checked disabled size="md" label={s('locked')} />
      </Section>

      <Section title={t('showcase.sections.navigation')}>
        <Breadcrumb
          navLabel={s('home')}
          items={[{ label: s('home'), onClick: () => {} }, { label: s('agents'), onClick: () => {} }, { label: s('detail') }]}
        />
        <SegmentedTabs
          variant="sliding"
          ariaLabel={s('viewList')}
          value={view}
          onValueChange={setView}
          items={[
            { key: 'list', label: s('viewList') },
            { key: 'board', label: s('viewBoard') },
            { key: 'calendar', label: s('viewCalendar') },
          ]}
        />
        <Pagination currentPage={page} pageCount={10} onPageChange={setPage} />
        <Pagination currentPage={page} pageCount={10} onPageChange={setPage} compact />
        <div className="kit-showcase__wide">
          <Tabs
            value={tab}
            onChange={setTab}
            items={[
              { key: 'overview', label: s('tabOverview'), content: s('overviewBody') },
              { key: 'history', label: s('tabHistory'), content: s('historyBody') },
            ]}
          />
        </div>
      </Section>

      <Section title={t('showcase.sections.overlays')}>
        <Popover trigger={<Button variant="secondary">{s('openPopover')}</Button>} content={s('popoverBody')} />
        <Tooltip content={s('tooltip')}>
          <HelpIcon aria-label={s('help')} tabIndex={0} />
        </Tooltip>
        <ActionMenu
          items={[
            { id: 'edit', label: s('menuEdit'), icon: <EditIcon />, onSelect: () => {} },
            { id: 'delete', label: s('menuDelete'), tone: 'danger', onSelect: () => setAlertOpen(true) },
          ]}
        />
        <Button variant="secondary" onClick={() => setModalOpen(true)}>
          {s('openModal')}
        </Button>
        <Button variant="secondary" onClick={() => setAlertOpen(true)}>
          {s('openAlert')}
        </Button>
        <Modal
          open={modalOpen}
          title={s('modalTitle')}
          description={s('modalDescription')}
          closeLabel={s('close')}
          onClose={() => setModalOpen(false)}
          cancelText={s('cancel')}
          confirmText={s('confirm')}
          onConfirm={() => {
            setModalOpen(false);
            pushToast({ title: s('toastSuccessTitle'), tone: 'success' });
          }}
        >
          <FormField label={s('name')}>
            <Input aria-label={s('name')} placeholder={s('namePlaceholder')} />
          </FormField>
          <Button variant="ghost" onClick={() => pushToast({ title: s('toastInfoTitle') })}>
            {s('toastInfo')}
          </Button>
        </Modal>
        <AlertDialog
          open={alertOpen}
          variant="danger"
          title={s('alertTitle')}
          description={s('alertDescription')}
          descriptionTone="danger"
          confirmText={s('delete')}
          cancelText={s('cancel')}
          onConfirm={() => {}}
          onCancel={() => setAlertOpen(false)}
        />
      </Section>

      <Section title={t('showcase.sections.feedback')}>
        <Button variant="ghost" onClick={() => pushToast({ title: s('toastInfoTitle') })}>
          {s('toastInfo')}
        </Button>
        <Button variant="ghost" onClick={() => pushToast({ title: s('toastSuccessTitle'), tone: 'success' })}>
          {s('toastSuccess')}
        </Button>
        <Button variant="ghost" onClick={() => pushToast({ title: s('toastWarningTitle'), tone: 'warning' })}>
          {s('toastWarning')}
        </Button>
        <Button
          variant="ghost"
          onClick={() =>
            pushToast({
              title: s('toastErrorTitle'),
              tone: 'error',
              duration: 0,
              description: s('toastDescription'),
              details: { label: s('toastDetails'), closeLabel: s('toastDetailsClose'), content: s('toastDetailsContent') },
            })
          }
        >
          {s('toastError')}
        </Button>
        <LoadingSpinner size="sm" />
        <LoadingSpinner />
        <div className="kit-showcase__skeletons">
          <Skeleton width={180} />
          <Skeleton width={120} height={12} />
        </div>
        <div className="kit-showcase__grid">
          <LoadingStateCard title={s('loadingTitle')} description={s('loadingDescription')} />
          <ErrorStateCard
            eyebrow={s('errorEyebrow')}
            title={s('errorTitle')}
            description={s('errorDescription')}
            action={<Button size="sm">{s('retry')}</Button>}
          />
          <StateEmpty
            variant="onboarding"
            icon={<Glyph name="Agent" />}
            title={s('emptyTitle')}
            description={s('emptyDescription')}
            action={<Button size="sm">{s('create')}</Button>}
          />
        </div>
      </Section>

      <Section title={t('showcase.sections.data')}>
        <div className="kit-showcase__wide">
          <Table<ShowcaseRow>
            rowKey="id"
            onRowClick={() => {}}
            columns={[
              { key: 'name', title: s('columnName') },
              { key: 'status', title: s('columnStatus'), render: (row: ShowcaseRow) => <Badge tone="success">{row.status}</Badge> },
              { key: 'owner', title: s('columnOwner') },
            ]}
            data={[
              { id: 1, name: s('rowOne'), status: s('badgeSuccess'), owner: s('ownerOne') },
              { id: 2, name: s('rowTwo'), status: s('badgeSuccess'), owner: s('ownerTwo') },
            ]}
          />
        </div>
        <div className="kit-showcase__narrow">
          <OverflowTooltip content={s('longText')} />
        </div>
      </Section>

      <Section title={t('showcase.sections.layout')}>
        <div className="kit-showcase__wide">
          <PageHeader level={2} embedded title={s('pageTitle')} description={s('pageDescription')} actions={<Button size="sm">{s('create')}</Button>} />
          <div className="ui-detail-header">
            <div className="ui-detail-header__title-row">
              <button type="button" className="ui-detail-header__back-button" aria-label={s('back')}>
                <Glyph name="Back" />
              </button>
              <h3 className="ui-detail-header__title">{s('detailTitle')}</h3>
            </div>
            <div className="ui-detail-header__actions">
              <button type="button" className="ui-detail-header__action-button" aria-label={s('editAction')}>
                <Glyph name="Edit" className="ui-detail-header__action-icon" />
              </button>
            </div>
          </div>
          <CheckboxField checked={agree} onCheckedChange={setAgree} label={s('agree')} />
          <DependentOption label={s('dependent')}>
            <Input size="sm" aria-label={s('dependent')} placeholder={s('namePlaceholder')} />
          </DependentOption>
        </div>
      </Section>
    </main>
  );
}
