// The browser page of the note-editor benchmark: the knowledge view (directory, note panel and
// note editor against the loopback service), or plain tiptap with the same kinds of nodes loading
// the same Markdown through @tiptap/markdown. `window.__bench` opens the note in one of them and
// reports when its text first reached the screen.
import '../../web/src/http/schemaPolicy';
import '../../web/src/theme/base.css';

import Image from '@tiptap/extension-image';
import { TaskItem, TaskList } from '@tiptap/extension-list';
import { Table, TableCell, TableHeader, TableRow } from '@tiptap/extension-table';
import { Placeholder } from '@tiptap/extensions';
import { Markdown } from '@tiptap/markdown';
import { EditorContent, useEditor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { createRoot, type Root } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';

import { setEnvelopeTokenProvider, setEnvelopeWorkspaceProvider } from '../../web/src/api';
import { LocaleProvider } from '../../web/src/i18n';
import { AgentWorkspaceKnowledgeLazy } from '../../web/src/modules/agent-management/knowledge';
import { ThemeProvider } from '../../web/src/theme';
import { ToastProvider } from '../../web/src/ui';

const WORKSPACE = 'ws-loopback-1';
setEnvelopeTokenProvider(() => 'token-1');
setEnvelopeWorkspaceProvider(() => WORKSPACE);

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
let view: Root | null = null;

/** Resolves once the frame that shows `text` as the editor's last block has been painted. */
function painted(text: string): Promise<void> {
  return new Promise((resolve) => {
    const check = () => {
      const editor = document.querySelector('.ProseMirror');
      // The frame whose callbacks see the text is the one that paints it; the task after runs once
      // it has.
      if (editor?.lastElementChild?.textContent?.includes(text)) setTimeout(resolve, 0);
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  });
}

function directoryEntry(title: string): HTMLButtonElement | undefined {
  return [...document.querySelectorAll('button')].find((button) => button.textContent?.includes(title));
}

async function until(found: () => unknown): Promise<void> {
  while (!found()) await new Promise((resolve) => setTimeout(resolve, 20));
}

/**
 * The knowledge view, mounted once with its directory; each open shows another note first, then
 * presses the note's entry and waits for its last text on screen.
 */
async function openInView(title: string, lastText: string): Promise<number> {
  if (!view) {
    const router = createBrowserRouter([
      { path: '*', element: <AgentWorkspaceKnowledgeLazy agentName="Ops agent" workspace={WORKSPACE} /> },
    ]);
    view = createRoot(document.getElementById('root') as HTMLElement);
    view.render(
      <ThemeProvider>
        <LocaleProvider>
          <ToastProvider>
            <RouterProvider router={router} />
          </ToastProvider>
        </LocaleProvider>
      </ThemeProvider>,
    );
    await until(() => directoryEntry(title));
  }
  directoryEntry('On-call handbook')?.click();
  await painted('status.example.com');
  const start = performance.now();
  directoryEntry(title)?.click();
  await painted(lastText);
  return performance.now() - start;
}

/** Plain tiptap, mounted afresh with the note's text. */
async function openPlain(text: string, lastText: string): Promise<number> {
  const start = performance.now();
  root = createRoot(document.getElementById('plain') as HTMLElement);
  root.render(<PlainHost text={text} />);
  await painted(lastText);
  return performance.now() - start;
}

function unmount(): void {
  root?.unmount();
  root = null;
  view?.unmount();
  view = null;
}

Object.assign(window, { __bench: { openInView, openPlain, unmount } });
document.body.dataset.ready = 'true';
