// The browser page of the note-editor benchmark: the knowledge note editor as the knowledge view
// hosts it (its value kept in React state, every change written back), or plain tiptap with the
// same kinds of nodes loading the same Markdown through @tiptap/markdown. `window.__bench` mounts
// one of them and reports when its text first reached the screen.
import '../../web/src/http/schemaPolicy';
import '../../web/src/theme/base.css';

import Image from '@tiptap/extension-image';
import { TaskItem, TaskList } from '@tiptap/extension-list';
import { Table, TableCell, TableHeader, TableRow } from '@tiptap/extension-table';
import { Placeholder } from '@tiptap/extensions';
import { Markdown } from '@tiptap/markdown';
import { EditorContent, useEditor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';

import { setEnvelopeTokenProvider, setEnvelopeWorkspaceProvider } from '../../web/src/api';
import { LocaleProvider } from '../../web/src/i18n';
import { KnowledgeNoteEditor } from '../../web/src/modules/agent-management/knowledge/views/editor/KnowledgeNoteEditor';
import { ThemeProvider } from '../../web/src/theme';

type Kind = 'knowledge' | 'plain';

const WORKSPACE = 'ws-loopback-1';
setEnvelopeTokenProvider(() => 'token-1');
setEnvelopeWorkspaceProvider(() => WORKSPACE);

function KnowledgeHost({ text }: { text: string }) {
  const [value, setValue] = useState(text);
  return (
    <KnowledgeNoteEditor
      value={value}
      onChange={setValue}
      title=""
      migrated={false}
      workspace={WORKSPACE}
      noteUUID="note-bench"
      isNew={false}
      readOnly={false}
      onBeginEdit={() => {}}
      onSave={() => {}}
    />
  );
}

function PlainHost({ text }: { text: string }) {
  const editor = useEditor({
    extensions: [StarterKit, Table, TableRow, TableHeader, TableCell, TaskList, TaskItem.configure({ nested: true }), Image, Placeholder, Markdown],
    content: text,
    contentType: 'markdown',
    injectCSS: false,
    immediatelyRender: true,
    editorProps: { attributes: { 'aria-label': 'Note content' } },
  });
  return <EditorContent editor={editor} />;
}

let root: Root | null = null;

/** Resolves with the time from the call to the first frame painted with the note's last text. */
function mount(kind: Kind, text: string, lastText: string): Promise<number> {
  const start = performance.now();
  const element = document.getElementById('root') as HTMLElement;
  root = createRoot(element);
  root.render(
    <ThemeProvider>
      <LocaleProvider>{kind === 'knowledge' ? <KnowledgeHost text={text} /> : <PlainHost text={text} />}</LocaleProvider>
    </ThemeProvider>,
  );
  return new Promise((resolve) => {
    const check = () => {
      const editor = element.querySelector('.ProseMirror');
      // The frame whose callbacks see the text is the one that paints it; the task after runs once
      // it has.
      if (editor?.lastElementChild?.textContent?.includes(lastText)) setTimeout(() => resolve(performance.now() - start), 0);
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
}

function unmount(): void {
  root?.unmount();
  root = null;
}

Object.assign(window, { __bench: { mount, unmount } });
document.body.dataset.ready = 'true';
