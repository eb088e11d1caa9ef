import { useMemo } from 'react';

import { appConfig } from '../../../../config';
import { consoleUrlOf } from '../../../../session/currentUser';
import { useSessionStore } from '../../../../session/sessionStore';
import { splitNote } from '../model/splitNote';
import { notebookLink } from './KnowledgeBlockCards';
import { KnowledgeMarkdown } from './KnowledgeMarkdown';
import { KnowledgeNoteBlock, type NoteBlockContext } from './KnowledgeNoteBlock';
import './knowledge.css';

export interface KnowledgeNoteReaderProps {
  content: string;
  workspace: string;
  noteUUID: string;
  title: string;
  migrated: boolean;
}

export function useNoteBlockContext(workspace: string, noteUUID: string): NoteBlockContext {
  const currentUser = useSessionStore((state) => state.currentUser);
  const consoleUrl = consoleUrlOf(currentUser) ?? appConfig.defaultSourceUrl;
  return useMemo(
    () => ({ workspace, docDomain: appConfig.docDomain, consoleLink: notebookLink(consoleUrl, workspace, noteUUID) }),
    [consoleUrl, workspace, noteUUID],
  );
}

/** A note drawn read-only: its Markdown parts, charts, runbooks and cards in order. */
export function KnowledgeNoteReader({ content, workspace, noteUUID, title, migrated }: KnowledgeNoteReaderProps) {
  const parts = useMemo(() => splitNote(content, { title, migrated }), [content, title, migrated]);
  const context = useNoteBlockContext(workspace, noteUUID);
  return (
    <article className="workspace-knowledge__reader">
      {parts.map((part, index) =>
        part.kind === 'markdown' ? (
          <KnowledgeMarkdown key={index} content={part.content} docDomain={context.docDomain} />
        ) : (
          <KnowledgeNoteBlock key={index} block={part} context={context} />
        ),
      )}
    </article>
  );
}
