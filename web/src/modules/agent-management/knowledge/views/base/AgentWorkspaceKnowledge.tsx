import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';

import { useLocale } from '../../../../../i18n';
import { LoadingSpinner } from '../../../../../ui';
import { addKnowledgeNote, deleteKnowledgeNote, modifyKnowledgeNote, setKnowledgeFavourite } from '../../api';
import { isExactTitle } from '../../model/knowledgeFilters';
import type { KnowledgeNote } from '../../model/knowledgeNote';
import { runbookChatRequest, type KnowledgeChatRequest } from '../../model/runbookChatRequest';
import { changedProperties, EMPTY_PROPERTIES, propertiesOf, type NoteProperties } from '../../model/noteProperties';
import { MIGRATED_TAG } from '../../model/splitNote';
import { KnowledgeNoteEditor, type KnowledgeNoteEditorHandle } from '../editor/KnowledgeNoteEditor';
import { KnowledgeNoteReader } from '../KnowledgeNoteReader';
import { registerKnowledgeTexts } from '../knowledgeTexts';
import { KnowledgeDirectoryPanel, type KnowledgeDirectoryPanelProps } from './KnowledgeDirectoryPanel';
import { KnowledgeNotePanel } from './KnowledgeNotePanel';
import { KnowledgeConfirmDialog, type KnowledgeConfirm } from './KnowledgeConfirmDialog';
import { KnowledgePropertiesDialog } from './KnowledgePropertiesDialog';
import { useCompactLayout } from './useCompactLayout';
import { useKnowledgeChanges } from './useKnowledgeChanges';
import { useKnowledgeDirectory } from './useKnowledgeDirectory';
import { useKnowledgeNote } from './useKnowledgeNote';
import { useLeaveGuard } from './useLeaveGuard';

registerKnowledgeTexts();

const KEY = 'workspace.knowledge.';

type Mode =
  | { kind: 'read'; id: string; saved: boolean }
  | { kind: 'create'; previousId: string }
  | { kind: 'edit'; original: KnowledgeNote; part: 'body' | 'title' | 'properties' };

type Guard = (action: () => void, onDrop?: () => void) => void;

type Confirm = KnowledgeConfirm;

type DirectoryHandlers = Pick<
  KnowledgeDirectoryPanelProps,
  'onFiltersChange' | 'onSearchTextChange' | 'onSelect' | 'onPageChange' | 'onCreate' | 'onRetry'
>;

export interface AgentWorkspaceKnowledgeProps {
  agentName: string;
  workspace: string;
  /** Absent when the agent cannot be chatted with. */
  onStartChat?: (request: KnowledgeChatRequest) => void;
}

export function AgentWorkspaceKnowledge({ agentName, workspace, onStartChat }: AgentWorkspaceKnowledgeProps) {
  const { t } = useLocale('agents');
  const compact = useCompactLayout();
  const changes = useKnowledgeChanges();
  const [mode, setMode] = useState<Mode>({ kind: 'read', id: '', saved: false });
  const [showNote, setShowNote] = useState(false);
  const [reloadToken, setReloadToken] = useState(0);
  const [bodyDraft, setBodyDraft] = useState<string | null>(null);
  const [titleDraft, setTitleDraft] = useState<string | null>(null);
  const [properties, setProperties] = useState<'create' | 'edit' | null>(null);
  const [propertiesDirty, setPropertiesDirty] = useState(false);
  const [confirm, setConfirm] = useState<Confirm | null>(null);
  const editorRef = useRef<KnowledgeNoteEditorHandle>(null);
  const afterSave = useRef<{ action: () => void; onDrop: () => void } | null>(null);
  const keepOpen = useRef(false);
  const latest = useRef<{ guard: Guard } | null>(null);
  const latestDirectory = useRef<DirectoryHandlers | null>(null);

  const clearEdits = () => {
    setBodyDraft(null);
    setTitleDraft(null);
    setProperties(null);
    setPropertiesDirty(false);
  };

  const directory = useKnowledgeDirectory(workspace, {
    // Selection after a reply: an edit or create in progress stays, so does a note that must
    // stay open; an exact title match of a new search opens; else the shown note or the first.
    onPage: (received, searchJustChanged) => {
      if (mode.kind !== 'read') return;
      if (keepOpen.current) {
        keepOpen.current = false;
        return;
      }
      const exact = received.notes.find((entry) => isExactTitle(received.search, entry.title));
      if (exact && searchJustChanged) {
        setMode({ kind: 'read', id: exact.noteUUID, saved: false });
        return;
      }
      if (received.notes.some((entry) => entry.noteUUID === mode.id)) return;
      setMode({ kind: 'read', id: received.notes[0]?.noteUUID ?? '', saved: false });
    },
    onFailure: ({ status }) => {
      if (status !== 401 && status !== 403) return;
      setMode({ kind: 'read', id: '', saved: false });
      clearEdits();
    },
  });

  const shownId = mode.kind === 'read' ? mode.id : mode.kind === 'edit' ? mode.original.noteUUID : '';
  const { load, merge } = useKnowledgeNote(workspace, shownId, reloadToken, {
    onLoaded: (loaded) => {
      if (!loaded.canEdit && mode.kind === 'edit') {
        setMode({ kind: 'read', id: loaded.noteUUID, saved: false });
        setBodyDraft(null);
      }
    },
    // A note that cannot be read any more leaves the list and nothing is shown.
    onFailed: (status) => {
      if (status !== 401 && status !== 403 && status !== 404) return;
      setMode({ kind: 'read', id: '', saved: false });
      directory.refreshList();
    },
  });
  const note = load.status === 'ready' ? load.note : mode.kind === 'edit' ? mode.original : undefined;
  const page = directory.current;
  const options = useMemo(() => ({ workspace }), [workspace]);

  const bodyDirty =
    (mode.kind === 'create' && (bodyDraft ?? '') !== '') ||
    (mode.kind === 'edit' && mode.part === 'body' && bodyDraft !== null && bodyDraft !== mode.original.content);
  const titleDirty = titleDraft !== null && titleDraft.trim() !== '' && titleDraft.trim() !== note?.title;
  const propertiesChanged = properties !== null && propertiesDirty;
  const dirty = bodyDirty || titleDirty || propertiesChanged;

  const finishSave = (ok: boolean) => {
    const pending = afterSave.current;
    afterSave.current = null;
    if (ok) pending?.action();
    else pending?.onDrop();
  };

  const saveBody = async (): Promise<boolean> => {
    if (mode.kind === 'create') {
      if ((bodyDraft ?? '').trim() !== '') setProperties('create');
      return false;
    }
    if (mode.kind !== 'edit' || mode.part !== 'body' || bodyDraft === null) return true;
    if (bodyDraft === mode.original.content) {
      setMode({ kind: 'read', id: mode.original.noteUUID, saved: false });
      setBodyDraft(null);
      return true;
    }
    const original = note ?? mode.original;
    const result = await changes.run('save', () => modifyKnowledgeNote(original, { content: bodyDraft }, options));
    if (!result.ok) return false;
    merge({ ...result.value, content: bodyDraft });
    setMode({ kind: 'read', id: original.noteUUID, saved: true });
    setBodyDraft(null);
    keepOpen.current = true;
    directory.refreshList();
    editorRef.current?.focus();
    return true;
  };

  const saveTitle = async (): Promise<boolean> => {
    const title = titleDraft?.trim() ?? '';
    if (!note || title === '' || title === note.title) {
      setTitleDraft(null);
      return true;
    }
    const result = await changes.run('save', () => modifyKnowledgeNote(note, { title }, options));
    if (!result.ok) return false;
    merge(result.value);
    setTitleDraft(null);
    keepOpen.current = true;
    directory.refreshList();
    return true;
  };

  /** A save the user asked for; an action waiting on it follows when it succeeds. */
  const saveAndContinue = (save: () => Promise<boolean>) => {
    void save().then((ok) => {
      if (ok || mode.kind !== 'create') finishSave(ok);
    });
  };

  /** Every action that would leave the current state passes here first. */
  const guard: Guard = (action, onDrop = () => {}) => {
    const editor = editorRef.current;
    if (editor?.isComposing()) {
      editor.whenSettled(() => latest.current?.guard(action, onDrop));
      return;
    }
    if (changes.isBusy()) {
      // After a running save the action follows it; a favourite or deletion lets it lapse.
      if (changes.busy === 'save') afterSave.current = { action, onDrop };
      else onDrop();
      return;
    }
    if (bodyDirty) {
      afterSave.current = { action, onDrop };
      saveAndContinue(saveBody);
      return;
    }
    if (titleDirty) {
      afterSave.current = { action, onDrop };
      saveAndContinue(saveTitle);
      return;
    }
    if (propertiesChanged) {
      setConfirm({ kind: 'discard', action, onDrop });
      return;
    }
    action();
  };
  useLayoutEffect(() => {
    latest.current = { guard };
  });
  const stableGuard = useCallback<Guard>((action, onDrop) => latest.current?.guard(action, onDrop), []);
  useLeaveGuard(dirty || changes.busy !== null, dirty, stableGuard);

  const select = (target: KnowledgeNote) =>
    guard(() => {
      setMode({ kind: 'read', id: target.noteUUID, saved: false });
      // An edit begun without a change leaves its draft behind: the next note must not show it
      // (nor save it as its own text).
      clearEdits();
      setShowNote(true);
      changes.setMessage(null);
    });

  const beginBodyEdit = () => {
    if (changes.isBusy() || properties !== null || confirm !== null) return;
    if (mode.kind === 'read' && note?.canEdit && note.content !== undefined) {
      setMode({ kind: 'edit', original: note, part: 'body' });
      setBodyDraft(note.content);
    }
  };

  const cancel = () => {
    const leave = () => {
      if (mode.kind === 'create') setMode({ kind: 'read', id: mode.previousId, saved: false });
      else if (mode.kind === 'edit') setMode({ kind: 'read', id: mode.original.noteUUID, saved: false });
      setBodyDraft(null);
      setTitleDraft(null);
      changes.setMessage(null);
      setReloadToken((value) => value + 1);
    };
    if (dirty) setConfirm({ kind: 'discard', action: leave, onDrop: () => {} });
    else leave();
  };

  const submitProperties = async (next: NoteProperties) => {
    if (properties === 'create') {
      const result = await changes.run('save', () =>
        addKnowledgeNote({ ...next, content: bodyDraft ?? '' }, options),
      );
      if (!result.ok) return finishSave(false);
      setProperties(null);
      setPropertiesDirty(false);
      setBodyDraft(null);
      keepOpen.current = true;
      setMode({ kind: 'read', id: result.value.noteUUID ?? '', saved: true });
      directory.refreshList();
      return finishSave(true);
    }
    if (!note) return;
    const delta = changedProperties(note, next);
    if (Object.keys(delta).length > 0) {
      const result = await changes.run('save', () => modifyKnowledgeNote(note, delta, options));
      if (!result.ok) return;
      merge(result.value);
      keepOpen.current = true;
      directory.refreshList();
    }
    setProperties(null);
    setPropertiesDirty(false);
  };

  const favourite = () =>
    note &&
    guard(async () => {
      const result = await changes.run('favorite', () => setKnowledgeFavourite(note.noteUUID, !note.isFavourited, options));
      if (!result.ok) return directory.refreshList();
      merge({ isFavourited: !note.isFavourited });
      keepOpen.current = true;
      directory.refreshList();
    });

  const remove = async (target: KnowledgeNote) => {
    setConfirm(null);
    const result = await changes.run('delete', () => deleteKnowledgeNote(target, options));
    if (!result.ok) return directory.refreshList();
    setMode({ kind: 'read', id: '', saved: false });
    setShowNote(false);
    directory.refreshList();
  };

  /** A locator picked in the note's header is saved at once when it is new. */
  const addLocator = async (picked: { key: string; value: string; tag: boolean }) => {
    if (!note || !note.canEdit) return;
    const delta = picked.tag
      ? note.tags.includes(picked.key) ? undefined : { tags: [...note.tags, picked.key] }
      : Object.hasOwn(note.tagKV, picked.key) || picked.value === '' ? undefined : { tagKV: { ...note.tagKV, [picked.key]: picked.value } };
    if (!delta) return;
    const result = await changes.run('save', () => modifyKnowledgeNote(note, delta, options));
    if (!result.ok) return;
    merge(result.value);
    keepOpen.current = true;
    directory.refreshList();
  };

  const run =
    onStartChat && note
      ? () => guard(() => onStartChat(runbookChatRequest(note, t(`${KEY}runbookInstruction`))))
      : undefined;

  const creating = mode.kind === 'create';
  const editorValue = bodyDraft ?? note?.content ?? '';
  const directoryHandlers: DirectoryHandlers = {
    onFiltersChange: (change) => guard(() => directory.changeFilters(change)),
    onSearchTextChange: directory.setSearchText,
    onSelect: select,
    onPageChange: (next) => guard(() => directory.setPage(next)),
    onCreate: () =>
      guard(() => {
        setMode({ kind: 'create', previousId: shownId });
        setBodyDraft('');
        setShowNote(true);
      }),
    onRetry: directory.refreshList,
  };
  useLayoutEffect(() => {
    latestDirectory.current = directoryHandlers;
  });
  // Handlers of fixed identity for the memoised directory, which then skips the renders the view
  // makes with every key typed into a note.
  const stableDirectoryHandlers = useMemo<DirectoryHandlers>(
    () => ({
      onFiltersChange: (change) => latestDirectory.current?.onFiltersChange(change),
      onSearchTextChange: (text) => latestDirectory.current?.onSearchTextChange(text),
      onSelect: (target) => latestDirectory.current?.onSelect(target),
      onPageChange: (next) => latestDirectory.current?.onPageChange(next),
      onCreate: () => latestDirectory.current?.onCreate(),
      onRetry: () => latestDirectory.current?.onRetry(),
    }),
    [],
  );
  const ordered = useMemo(() => {
    const list = page?.notes ?? [];
    const exact = list.find((entry) => page && isExactTitle(page.search, entry.title));
    return exact ? [exact, ...list.filter((entry) => entry !== exact)] : list;
  }, [page]);
  const noteVisible = !compact || showNote || creating;
  const readOnly = changes.busy !== null || properties !== null || confirm !== null;

  return (
    <div className={compact ? 'workspace-knowledge workspace-knowledge--compact' : 'workspace-knowledge'}>
      {(!compact || !noteVisible) && (
        <KnowledgeDirectoryPanel
          workspace={workspace}
          filters={directory.filters}
          searchText={directory.searchText}
          notes={ordered}
          selectedId={shownId}
          page={directory.page}
          pageCount={directory.pageCount}
          canCreate={page?.canCreate === true}
          loading={directory.loading}
          failure={directory.failure ? (directory.failure.message ?? t(`${KEY}operationFailed`)) : undefined}
          refreshToken={directory.refreshCount}
          {...stableDirectoryHandlers}
        />
      )}
      {noteVisible && (
        <KnowledgeNotePanel
          note={creating ? undefined : note}
          creating={creating}
          compact={compact}
          busy={changes.busy !== null}
          saved={mode.kind === 'read' && mode.saved}
          message={changes.message ?? (load.status === 'failed' ? (load.message ?? t(`${KEY}operationFailed`)) : null)}
          titleDraft={titleDraft}
          onTitleDraft={setTitleDraft}
          onTitleSave={() => saveAndContinue(saveTitle)}
          onBack={() => guard(() => {
            if (creating) setMode({ kind: 'read', id: mode.previousId, saved: false });
            setShowNote(false);
          })}
          onSave={() => saveAndContinue(saveBody)}
          onCancel={cancel}
          onFavourite={() => void favourite()}
          onDelete={() => note && guard(() => setConfirm({ kind: 'delete', note }))}
          onProperties={() => note && guard(() => {
            setPropertiesDirty(false);
            setProperties('edit');
          })}
          onRun={run}
          onAddLocator={(picked) => void addLocator(picked)}
          agentName={agentName}
          workspace={workspace}
          editing={creating || (mode.kind === 'edit' && mode.part === 'body')}
        >
          {load.status === 'loading' && !creating && <LoadingSpinner />}
          {(creating || (note && note.content !== undefined)) &&
            (creating || note?.canEdit ? (
              <KnowledgeNoteEditor
                key={creating ? 'new' : note?.noteUUID}
                ref={editorRef}
                value={editorValue}
                onChange={(value) => {
                  if (mode.kind === 'read') beginBodyEdit();
                  setBodyDraft(value);
                }}
                title={note?.title ?? ''}
                migrated={note?.tags.includes(MIGRATED_TAG) ?? false}
                workspace={workspace}
                noteUUID={note?.noteUUID ?? ''}
                isNew={creating}
                readOnly={readOnly}
                onBeginEdit={beginBodyEdit}
                onSave={() => saveAndContinue(saveBody)}
                onCompositionEnd={(text, saveRequested) => {
                  setBodyDraft(text);
                  if (saveRequested) saveAndContinue(saveBody);
                }}
              />
            ) : (
              note && (
                <KnowledgeNoteReader
                  content={note.content ?? ''}
                  workspace={workspace}
                  noteUUID={note.noteUUID}
                  title={note.title}
                  migrated={note.tags.includes(MIGRATED_TAG)}
                />
              )
            ))}
        </KnowledgeNotePanel>
      )}
      {properties !== null && (
        <KnowledgePropertiesDialog
          mode={properties}
          initial={properties === 'create' || !note ? EMPTY_PROPERTIES : propertiesOf(note)}
          canChangeVisibility={properties === 'create' || note?.canChangeVisibility === true}
          busy={changes.busy !== null}
          onSubmit={(next) => void submitProperties(next)}
          onCancel={() => {
            setProperties(null);
            setPropertiesDirty(false);
            finishSave(false);
          }}
          onDirtyChange={setPropertiesDirty}
        />
      )}
      <KnowledgeConfirmDialog
        confirm={confirm}
        onDiscard={(action) => {
          setConfirm(null);
          clearEdits();
          action();
        }}
        onDelete={(target) => void remove(target)}
        onClose={() => {
          if (confirm?.kind === 'discard') confirm.onDrop();
          setConfirm(null);
        }}
      />
    </div>
  );
}
