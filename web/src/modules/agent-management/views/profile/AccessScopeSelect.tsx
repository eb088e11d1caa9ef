import { useMemo } from 'react';

import { useLocale } from '../../../../i18n';
import { MultiSelect, Tooltip, type MultiSelectOption } from '../../../../ui';
import { ALL_MEMBERS_ENTRY, ALL_MEMBERS_OPTION, accessEntryOf, accessSelectionOf, type AccessSubjectOption } from '../../model/accessSubjects';

export interface AccessScopeSelectProps {
  selected: string[];
  onChange: (entries: string[]) => void;
  options: AccessSubjectOption[];
  fixedOptions: AccessSubjectOption[];
  searchValue: string;
  onSearchChange: (text: string) => void;
  disabled: boolean;
  readonlyReason?: string | undefined;
  labelId: string;
}

/** Who may use the agent: "All Members", or the creator plus chosen members and roles. */
export function AccessScopeSelect({ selected, onChange, options, fixedOptions, searchValue, onSearchChange, disabled, readonlyReason, labelId }: AccessScopeSelectProps) {
  const { t } = useLocale('agents');
  const allChosen = selected.includes(ALL_MEMBERS_ENTRY);
  const fixedEntries = useMemo(() => new Set(fixedOptions.map(accessEntryOf)), [fixedOptions]);
  const creatorEntry = fixedOptions[0] ? accessEntryOf(fixedOptions[0]) : null;

  const menu = useMemo<MultiSelectOption[]>(() => {
    const fixed = fixedOptions.map((option) => ({
      value: accessEntryOf(option),
      label: option.label,
      loading: option.isLoading === true,
      nonRemovable: true,
      persistInMenu: true,
      tagTooltip: t('editor.accessScopeOptions.creator'),
      badgeLabel: t('editor.accessScopeOptions.member'),
    }));
    const rest = options
      .filter((option) => !fixedEntries.has(accessEntryOf(option)))
      .map((option) => ({
        value: accessEntryOf(option),
        label: option.label,
        ...(option.description ? { description: option.description } : {}),
        disabled: allChosen,
        badgeLabel: t(option.kind === 'member' ? 'editor.accessScopeOptions.member' : 'editor.accessScopeOptions.role'),
        badgeTone: option.kind === 'member' ? ('accent' as const) : ('default' as const),
      }));
    return [{ value: ALL_MEMBERS_OPTION, label: t('editor.accessScopeOptions.allMembers') }, ...fixed, ...rest];
  }, [allChosen, fixedEntries, fixedOptions, options, t]);

  const value = useMemo(() => {
    const entries = selected.map((entry) => (entry === ALL_MEMBERS_ENTRY ? ALL_MEMBERS_OPTION : entry));
    return [...new Set([...(creatorEntry ? [creatorEntry] : []), ...entries])];
  }, [creatorEntry, selected]);

  const control = (
    <MultiSelect
      aria-label={t('editor.accessScope')}
      value={value}
      options={menu}
      onChange={(next) => onChange(accessSelectionOf(next, selected, creatorEntry))}
      placeholder={t('editor.accessScopeOptions.placeholder')}
      searchPlaceholder={t('editor.accessScopeOptions.searchPlaceholder')}
      emptyText={t('editor.accessScopeOptions.empty')}
      loadingText={t('editor.accessScopeOptions.loading')}
      searchValue={searchValue}
      onSearchChange={onSearchChange}
      localSearch={false}
      maxVisibleRows={4}
      selectedCountText={(hidden) => `+${hidden}`}
      triggerIconClassName="pnh-iconfont-Permissions"
      disabled={disabled}
    />
  );
  return (
    <div aria-labelledby={labelId} className="agent-profile-step__access">
      {disabled && readonlyReason ? (
        <Tooltip content={readonlyReason}>
          <span tabIndex={0}>{control}</span>
        </Tooltip>
      ) : (
        control
      )}
    </div>
  );
}
