import type { AnyExtension } from '@tiptap/core';
import Image from '@tiptap/extension-image';
import { TaskItem, TaskList } from '@tiptap/extension-list';
import { TableKit } from '@tiptap/extension-table';
import { Placeholder } from '@tiptap/extensions';
import { Markdown } from '@tiptap/markdown';
import StarterKit from '@tiptap/starter-kit';
import type { Marked } from 'marked';

import { KnowledgePaste } from './knowledgePaste';
import { KnowledgeSource } from './knowledgeSource';
import { LantrelBlock } from './lantrelBlock';
import { LantrelText } from './lantrelText';
import { isSafeImageSource, isSafeLinkTarget } from '../model/noteUrl';

export interface KnowledgeEditorExtensionOptions {
  marked: Marked;
  placeholder?: string;
  /** Replaces the plain block node, e.g. with one that draws the block as the reader does. */
  lantrelBlock?: AnyExtension;
}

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
    }),
    TaskList,
    TaskItem.configure({ nested: true }),
    TableKit.configure({ table: { resizable: false } }),
    Placeholder.configure({ placeholder: options.placeholder ?? '' }),
    KnowledgeSource,
    KnowledgePaste.configure({ marked: options.marked }),
    options.lantrelBlock ?? LantrelBlock,
    LantrelText,
    // The library's typings name its bundled marked; the instance is the same API.
    Markdown.configure({ marked: options.marked as unknown as never }),
  ];
}
