import type { NoteBlock } from '../model/noteBlock';
import { KnowledgeBlockErrorCard, KnowledgePicture, KnowledgeUnsupportedCard } from './KnowledgeBlockCards';
import { KnowledgeChartCard } from './KnowledgeChartCard';
import { KnowledgeMarkdown } from './KnowledgeMarkdown';
import { KnowledgeRunbookCard } from './KnowledgeRunbookCard';

export interface NoteBlockContext {
  workspace: string;
  docDomain: string | null;
  /** "View in Lantrel" for blocks this reader cannot draw. */
  consoleLink: string | undefined;
}

/** One block of a note as the reader draws it (the editor draws its blocks the same way). */
export function KnowledgeNoteBlock({ block, context }: { block: NoteBlock; context: NoteBlockContext }) {
  switch (block.kind) {
    case 'chart':
      return <KnowledgeChartCard chart={block.chart} workspace={context.workspace} />;
    case 'text':
      return (
        <section className="workspace-knowledge__legacy-text">
          <KnowledgeMarkdown content={block.content} docDomain={context.docDomain} />
        </section>
      );
    case 'picture':
      return <KnowledgePicture block={block} docDomain={context.docDomain} />;
    case 'runbook':
      return <KnowledgeRunbookCard runbook={block.runbook} />;
    case 'unsupported':
      return <KnowledgeUnsupportedCard block={block} link={context.consoleLink} />;
    case 'error':
      return <KnowledgeBlockErrorCard block={block} />;
  }
}
