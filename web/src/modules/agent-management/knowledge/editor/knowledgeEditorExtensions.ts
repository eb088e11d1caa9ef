import type { AnyExtension } from '@tiptap/core';
import Image from '@tiptap/extension-image';
import { TaskItem, TaskList } from '@tiptap/extension-list';
import { Table, TableCell, TableHeader, TableRow } from '@tiptap/extension-table';
import { Placeholder } from '@tiptap/extensions';
import { Markdown } from '@tiptap/markdown';
import StarterKit from '@tiptap/starter-kit';
import type { Marked } from 'marked';

import { KnowledgePaste } from './knowledgePaste';
import { KnowledgeSource } from './knowledgeSource';
import { LantrelBlock } from './lantrelBlock';
import { LantrelText } from './lantrelText';
import { isSafeImageSource, isSafeLinkTarget, resolveNoteUrl } from '../model/noteUrl';

export interface KnowledgeEditorExtensionOptions {
  marked: Marked;
  placeholder?: string;
  /** Base of relative image addresses. */
  docDomain?: string | null;
  /** Replaces the plain block node, e.g. with one that draws the block as the reader does. */
  lantrelBlock?: AnyExtension;
}

/**
 * Cell alignment as a data attribute: the desktop page's style policy refuses style attributes
 * (the stylesheet aligns by it).
 */
function alignWithoutStyle(this: { parent?: (() => Record<string, unknown>) | null }): Record<string, unknown> {
  const inherited = this.parent?.() ?? {};
  return {
    ...inherited,
    align: {
      ...(inherited['align'] as object),
      renderHTML: (attributes: Record<string, unknown>) =>
        typeof attributes['align'] === 'string' ? { 'data-align': attributes['align'] } : {},
    },
  };
}

/**
 * The table tokenizer's start test looks at the first two lines only; the library's splits the
 * whole rest of the note at every paragraph, which made long notes quadratic to read.
 */
function tableStart(src: string): number {
  const firstEnd = src.indexOf('\n');
  if (firstEnd < 0) return -1;
  const secondEnd = src.indexOf('\n', firstEnd + 1);
  const separator = src.slice(firstEnd + 1, secondEnd < 0 ? undefined : secondEnd);
  if (!/^[ \t|:]*-[ \t|:-]*$/.test(separator) || !separator.includes('|')) return -1;
  return src.slice(0, firstEnd).includes('|') ? 0 : -1;
}

const libraryTableTokenizer = Table.config.markdownTokenizer;
const tableTokenizer = libraryTableTokenizer ? { ...libraryTableTokenizer, start: tableStart } : undefined;

const TASK_ITEM_LINE = /^\s*[-+*]\s+\[[ xX]\]\s+/;
const libraryTaskListTokenizer = TaskList.config.markdownTokenizer;

/**
 * The task-list tokenizer runs only where a task item begins: the library's splits the whole rest
 * of the note into lines before looking, at every block.
 */
const taskListTokenizer = libraryTaskListTokenizer
  ? {
      ...libraryTaskListTokenizer,
      tokenize: (...args: Parameters<typeof libraryTaskListTokenizer.tokenize>) => {
        const src = args[0];
        const lineEnd = src.indexOf('\n');
        const firstLine = lineEnd < 0 ? src : src.slice(0, lineEnd);
        return TASK_ITEM_LINE.test(firstLine) ? libraryTaskListTokenizer.tokenize(...args) : undefined;
      },
    }
  : undefined;

export function knowledgeEditorExtensions(options: KnowledgeEditorExtensionOptions): AnyExtension[] {
  return [
    StarterKit.configure({
      // An added trailing paragraph would change an untouched note.
      trailingNode: false,
      link: {
        openOnClick: false,
        autolink: false,
        HTMLAttributes: { target: '_blank', rel: 'nofollow noopener noreferrer' },
        isAllowedUri: (url) => isSafeLinkTarget(url),
      },
    }),
    Image.configure({ inline: true, allowBase64: true }).extend({
      parseHTML() {
        return [{ tag: 'img[src]', getAttrs: (element) => (isSafeImageSource(element.getAttribute('src')) ? null : false) }];
      },
      renderHTML({ HTMLAttributes }) {
        const raw: unknown = HTMLAttributes['src'];
        const src = typeof raw === 'string' ? resolveNoteUrl(raw, 'image', options.docDomain ?? null) : undefined;
        const alt = typeof HTMLAttributes['alt'] === 'string' ? HTMLAttributes['alt'] : '';
        if (src === undefined) return ['span', { class: 'workspace-knowledge__image-alt' }, alt];
        return ['img', { ...HTMLAttributes, src, loading: 'lazy', referrerpolicy: 'no-referrer' }];
      },
    }),
    TaskList.extend({ markdownTokenizer: taskListTokenizer }),
    TaskItem.configure({ nested: true }),
    Table.extend({ markdownTokenizer: tableTokenizer }).configure({ resizable: false }),
    TableRow,
    TableHeader.extend({ addAttributes: alignWithoutStyle }),
    TableCell.extend({ addAttributes: alignWithoutStyle }),
    Placeholder.configure({ placeholder: options.placeholder ?? '' }),
    KnowledgeSource,
    KnowledgePaste.configure({ marked: options.marked }),
    options.lantrelBlock ?? LantrelBlock,
    LantrelText,
    // The library's typings name its bundled marked; the instance is the same API.
    Markdown.configure({ marked: options.marked as unknown as never }),
  ];
}
