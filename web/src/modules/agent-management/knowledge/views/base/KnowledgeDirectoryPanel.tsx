import { memo } from 'react';

import { useLocale } from '../../../../../i18n';
import { Button, ListSearchInput, Pagination, SegmentedTabs, Select } from '../../../../../ui';
import type { KnowledgeFilters, KnowledgeLocator } from '../../model/knowledgeFilters';
import { NOTE_TYPES, type KnowledgeNote, type NoteType } from '../../model/knowledgeNote';
import { KNOWLEDGE_ACTION_ATTRIBUTE } from '../editor/KnowledgeNoteEditor';
import { KnowledgeLocatorPicker } from './KnowledgeLocatorPicker';

const KEY = 'workspace.knowledge.';
const ACTION = { [KNOWLEDGE_ACTION_ATTRIBUTE]: '' };

export interface KnowledgeDirectoryPanelProps {
  workspace: string;
  filters: KnowledgeFilters;
  onFiltersChange: (change: Partial<KnowledgeFilters>) => void;
  searchText: string;
  onSearchTextChange: (text: string) => void;
  notes: KnowledgeNote[];
  selectedId: string;
  onSelect: (note: KnowledgeNote) => void;
  page: number;
  pageCount: number;
  onPageChange: (page: number) => void;
  canCreate: boolean;
  onCreate: () => void;
  loading: boolean;
  failure: string | undefined;
  onRetry: () => void;
  refreshToken: number;
}

function Chip({ label, onRemove, removeLabel }: { label: string; onRemove: () => void; removeLabel: string }) {
  return (
    <span className="workspace-knowledge__chip">
      {label}
      <button type="button" aria-label={`${removeLabel} ${label}`} onClick={onRemove} {...ACTION}>
        ×
      </button>
    </span>
  );
}

/** Memoised: the view re-renders with every key typed into a note, which the directory ignores. */
export const KnowledgeDirectoryPanel = memo(function KnowledgeDirectoryPanel(props: KnowledgeDirectoryPanelProps) {
  const { t } = useLocale('agents');
  const { filters, onFiltersChange } = props;
  const typeOptions = [
    { value: 'all', label: t(`${KEY}typeAll`) },
    ...NOTE_TYPES.map((type) => ({ value: type, label: t(`${KEY}types.${type}`) })),
  ];
  const scope = { noteType: filters.noteType, favorites: filters.favorites };
  const addTag = (tag: string) => {
    if (!filters.tags.includes(tag)) onFiltersChange({ tags: [...filters.tags, tag] });
  };
  const addLocator = (locator: KnowledgeLocator) => {
    if (!filters.locators.some((entry) => entry.key === locator.key && entry.value === locator.value)) {
      onFiltersChange({ locators: [...filters.locators, locator] });
    }
  };
  return (
    <aside className="workspace-knowledge__directory" aria-busy={props.loading}>
      <div className="workspace-knowledge__directory-head">
        <ListSearchInput
          aria-label={t(`${KEY}search`)}
          placeholder={t(`${KEY}search`)}
          value={props.searchText}
          onChange={(event) => props.onSearchTextChange(event.target.value)}
        />
        {props.canCreate && (
          <Button size="sm" onClick={props.onCreate} {...ACTION}>
            {t(`${KEY}newNote`)}
          </Button>
        )}
      </div>
      <div className="workspace-knowledge__filters">
        <Select
          aria-label={t(`${KEY}typeFilter`)}
          size="sm"
          options={typeOptions}
          value={filters.noteType === '' ? 'all' : filters.noteType}
          onChange={(event) => onFiltersChange({ noteType: event.target.value === 'all' ? '' : (event.target.value as NoteType) })}
        />
        <SegmentedTabs
          items={[
            { key: 'all', label: t(`${KEY}allNotes`) },
            { key: 'favorites', label: t(`${KEY}favorites`) },
          ]}
          value={filters.favorites ? 'favorites' : 'all'}
          onValueChange={(key) => onFiltersChange({ favorites: key === 'favorites' })}
        />
        <KnowledgeLocatorPicker kind="tag" workspace={props.workspace} scope={scope} refreshToken={props.refreshToken} onPick={(picked) => addTag(picked.key)} />
        <KnowledgeLocatorPicker kind="locator" workspace={props.workspace} scope={scope} refreshToken={props.refreshToken} onPick={addLocator} />
      </div>
      {(filters.tags.length > 0 || filters.locators.length > 0 || filters.noteType !== '' || filters.favorites) && (
        <div className="workspace-knowledge__chips">
          {filters.noteType !== '' && (
            <Chip label={t(`${KEY}types.${filters.noteType}`)} removeLabel={t(`${KEY}removeFilter`)} onRemove={() => onFiltersChange({ noteType: '' })} />
          )}
          {filters.favorites && (
            <Chip label={t(`${KEY}favorites`)} removeLabel={t(`${KEY}removeFilter`)} onRemove={() => onFiltersChange({ favorites: false })} />
          )}
          {filters.tags.map((tag) => (
            <Chip key={`t:${tag}`} label={tag} removeLabel={t(`${KEY}removeFilter`)} onRemove={() => onFiltersChange({ tags: filters.tags.filter((entry) => entry !== tag) })} />
          ))}
          {filters.locators.map((locator) => (
            <Chip
              key={`l:${locator.key}:${locator.value}`}
              label={`${locator.key}: ${locator.value}`}
              removeLabel={t(`${KEY}removeFilter`)}
              onRemove={() => onFiltersChange({ locators: filters.locators.filter((entry) => entry !== locator) })}
            />
          ))}
        </div>
      )}
      {props.failure !== undefined && (
        <div className="workspace-knowledge__failure" role="alert">
          <span>{props.failure}</span>
          <Button variant="secondary" size="sm" onClick={props.onRetry}>
            {t(`${KEY}chart.retry`)}
          </Button>
        </div>
      )}
      <ul className="workspace-knowledge__list">
        {props.notes.map((note) => (
          <li key={note.noteUUID}>
            <button
              type="button"
              className="workspace-knowledge__entry"
              aria-current={note.noteUUID === props.selectedId ? 'true' : undefined}
              onClick={() => props.onSelect(note)}
              {...ACTION}
            >
              <span className="workspace-knowledge__entry-title">{note.title}</span>
              <span className="workspace-knowledge__entry-meta">
                {t(`${KEY}types.${note.noteType}`)}
                {note.isFavourited ? ' · ★' : ''}
              </span>
            </button>
          </li>
        ))}
      </ul>
      {!props.loading && props.notes.length === 0 && props.failure === undefined && (
        <p className="workspace-knowledge__empty">{t(`${KEY}empty`)}</p>
      )}
      {props.pageCount > 1 && (
        <div {...ACTION}>
          <Pagination compact currentPage={props.page} pageCount={props.pageCount} onPageChange={props.onPageChange} />
        </div>
      )}
    </aside>
  );
});
