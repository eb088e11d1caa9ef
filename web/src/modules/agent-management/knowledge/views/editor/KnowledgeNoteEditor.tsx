import { EditorContent, useEditor } from '@tiptap/react';
import {
  forwardRef,
  useCallback,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type FocusEvent,
  type KeyboardEvent,
} from 'react';

import { useLocale } from '../../../../../i18n';
import { SegmentedTabs, Textarea } from '../../../../../ui';
import { appConfig } from '../../../../../config';
import { knowledgeEditorExtensions } from '../../editor/knowledgeEditorExtensions';
import { loadKnowledgeMarkdown, type KnowledgeMarkdownSession } from '../../editor/knowledgeMarkdownSession';
import { createKnowledgeMarked } from '../../editor/knowledgeMarked';
import { detectLineEnding } from '../../editor/sourcePiece';
import { withLineEnding } from '../../editor/writeKnowledgeMarkdown';
import { useNoteBlockContext } from '../KnowledgeNoteReader';
import { DrawnLantrelBlock, LantrelBlockContext } from './LantrelBlockView';
import { useCompositionGate } from './useCompositionGate';
import '../knowledge.css';

export type KnowledgeEditorTab = 'edit' | 'preview';

/** Marks the view's own controls: leaving the editor for one of them does not save. */
export const KNOWLEDGE_ACTION_ATTRIBUTE = 'data-knowledge-action';

export interface KnowledgeNoteEditorHandle {
  isComposing(): boolean;
  /** Runs the action now, or when the running composition has ended. */
  whenSettled(action: () => void): void;
  focus(): void;
}

export interface KnowledgeNoteEditorProps {
  value: string;
  onChange: (value: string) => void;
  title: string;
  migrated: boolean;
  workspace: string;
  noteUUID: string;
  /** New notes open in the source tab. */
  isNew: boolean;
  /** A change is running or a dialog is open. */
  readOnly: boolean;
  onBeginEdit: () => void;
  onSave: () => void;
  /** The text when a composition ended, and whether a save was asked for during it. */
  onCompositionEnd?: (text: string, saveRequested: boolean) => void;
}

function leavesForAction(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target.closest(`[${KNOWLEDGE_ACTION_ATTRIBUTE}]`)) return true;
  const link = target.closest('a[href]');
  return link !== null && link.getAttribute('target') !== '_blank';
}

export const KnowledgeNoteEditor = forwardRef<KnowledgeNoteEditorHandle, KnowledgeNoteEditorProps>(function KnowledgeNoteEditor(
  { value, onChange, title, migrated, workspace, noteUUID, isNew, readOnly, onBeginEdit, onSave, onCompositionEnd },
  ref,
) {
  const { t } = useLocale('agents');
  const [tab, setTab] = useState<KnowledgeEditorTab>(isNew ? 'edit' : 'preview');
  const textareaRef = useRef<HTMLTextAreaElement>(null);
  const session = useRef<KnowledgeMarkdownSession | null>(null);
  const lastBuild = useRef<{ source: string; title: string; migrated: boolean } | null>(null);
  const latest = useRef({ value, onChange, onSave, onCompositionEnd, tab });
  useLayoutEffect(() => {
    latest.current = { value, onChange, onSave, onCompositionEnd, tab };
  });
  const blockContext = useNoteBlockContext(workspace, noteUUID);
  const marked = useMemo(() => createKnowledgeMarked(), []);

  const currentText = useCallback((): string => {
    if (latest.current.tab === 'edit') return textareaRef.current?.value ?? latest.current.value;
    return session.current?.write() ?? latest.current.value;
  }, []);

  const gate = useCompositionGate((saveRequested) => {
    latest.current.onCompositionEnd?.(currentText(), saveRequested);
  });

  const editor = useEditor({
    extensions: knowledgeEditorExtensions({
      marked,
      placeholder: t('workspace.knowledge.bodyPlaceholder'),
      docDomain: appConfig.docDomain,
      lantrelBlock: DrawnLantrelBlock,
    }),
    injectCSS: false,
    editable: !readOnly,
    immediatelyRender: true,
    editorProps: { attributes: { 'aria-label': t('workspace.knowledge.content'), class: 'workspace-knowledge__rich' } },
    onUpdate: ({ transaction }) => {
      if (!transaction.docChanged || !session.current) return;
      const text = session.current.write();
      if (lastBuild.current) lastBuild.current = { ...lastBuild.current, source: text };
      latest.current.onChange(text);
    },
  });

  // The rich document is rebuilt only when the source, title or migrated flag changed since.
  useEffect(() => {
    if (tab !== 'preview' || !editor) return;
    const built = lastBuild.current;
    if (built && built.source === value && built.title === title && built.migrated === migrated) return;
    session.current = loadKnowledgeMarkdown(editor, marked, value, { title, migrated });
    lastBuild.current = { source: value, title, migrated };
  }, [tab, editor, marked, value, title, migrated]);

  useEffect(() => {
    editor?.setEditable(!readOnly, false);
  }, [editor, readOnly]);

  const focus = useCallback(() => {
    if (latest.current.tab === 'edit') textareaRef.current?.focus();
    else editor?.commands.focus();
  }, [editor]);

  useImperativeHandle(ref, () => ({ isComposing: gate.isComposing, whenSettled: gate.whenSettled, focus }), [gate, focus]);

  const switchTab = (next: string) => {
    gate.whenSettled(() => {
      if (next === 'edit') onBeginEdit();
      setTab(next === 'edit' ? 'edit' : 'preview');
    });
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 's') return;
    event.preventDefault();
    if (gate.isComposing() || event.nativeEvent.isComposing) gate.requestSave();
    else latest.current.onSave();
  };

  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    const next = event.relatedTarget;
    if (next instanceof Node && event.currentTarget.contains(next)) return;
    if (leavesForAction(next)) return;
    if (gate.isComposing()) gate.requestSave();
    else latest.current.onSave();
  };

  const onFocus = () => {
    if (!readOnly) onBeginEdit();
  };

  return (
    <div
      className="workspace-knowledge__editor"
      onKeyDown={onKeyDown}
      onBlur={onBlur}
      onCompositionStart={gate.start}
      onCompositionEnd={gate.end}
    >
      <SegmentedTabs
        items={[
          { key: 'edit', label: t('workspace.knowledge.edit') },
          { key: 'preview', label: t('workspace.knowledge.showPreview') },
        ]}
        value={tab}
        onValueChange={switchTab}
      />
      {/* The source is drawn only while its tab is shown: kept in step while hidden, a note's
          whole text would be set into the text area on every key typed in the rich editor. */}
      {tab === 'edit' && (
        <div className="workspace-knowledge__source-panel" onFocus={onFocus}>
          <Textarea
            ref={textareaRef}
            aria-label={t('workspace.knowledge.markdownSource')}
            placeholder={t('workspace.knowledge.markdownPlaceholder')}
            // A text area speaks only "\n"; edits go back in the note's own line ending.
            value={value.replace(/\r\n?/g, '\n')}
            readOnly={readOnly}
            rows="auto"
            onChange={(event) => onChange(withLineEnding(event.target.value, detectLineEnding(value)))}
          />
        </div>
      )}
      <div hidden={tab !== 'preview'} className="workspace-knowledge__rich-panel" onFocus={onFocus}>
        <LantrelBlockContext.Provider value={blockContext}>
          <EditorContent editor={editor} />
        </LantrelBlockContext.Provider>
      </div>
    </div>
  );
});
