import { useLocale } from '../../../../i18n';
import type { NoteBlock } from '../model/noteBlock';
import { resolveNoteUrl } from '../model/noteUrl';

type ErrorBlock = Extract<NoteBlock, { kind: 'error' }>;
type UnsupportedBlock = Extract<NoteBlock, { kind: 'unsupported' }>;
type PictureBlock = Extract<NoteBlock, { kind: 'picture' }>;

const KEY = 'workspace.knowledge.';

export function KnowledgeBlockErrorCard({ block }: { block: ErrorBlock }) {
  const { t } = useLocale('agents');
  const isRunbook = block.language === 'runbook';
  return (
    <section className="workspace-knowledge__card workspace-knowledge__card--error" role="alert">
      <h4 className="workspace-knowledge__card-title">{t(`${KEY}${isRunbook ? 'invalidRunbook' : 'invalidChart'}`)}</h4>
      <p className="workspace-knowledge__card-description">{block.message}</p>
      {!isRunbook && (
        <details className="workspace-knowledge__source">
          <summary>{t(`${KEY}sourceConfiguration`)}</summary>
          <pre>{block.raw}</pre>
        </details>
      )}
    </section>
  );
}

/** The console page of the note, when the user's console address is http(s). */
export function notebookLink(consoleUrl: string | null, workspace: string, noteUUID: string): string | undefined {
  if (consoleUrl === null) return undefined;
  try {
    const url = new URL('/notebook/home', consoleUrl);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return undefined;
    url.searchParams.set('w', workspace);
    url.searchParams.set('noteUUID', noteUUID);
    return url.href;
  } catch {
    return undefined;
  }
}

export function KnowledgeUnsupportedCard({ block, link }: { block: UnsupportedBlock; link: string | undefined }) {
  const { t } = useLocale('agents');
  return (
    <section className="workspace-knowledge__card workspace-knowledge__card--unsupported">
      {block.name !== '' && <h4 className="workspace-knowledge__card-title">{block.name}</h4>}
      <p className="workspace-knowledge__card-description">{t(`${KEY}unsupported`, { type: block.type })}</p>
      {link !== undefined && (
        <a href={link} target="_blank" rel="nofollow noopener noreferrer">
          {t(`${KEY}viewInLantrel`)}
        </a>
      )}
    </section>
  );
}

export function KnowledgePicture({ block, docDomain }: { block: PictureBlock; docDomain: string | null }) {
  const src = resolveNoteUrl(block.url, 'image', docDomain);
  return (
    <figure className="workspace-knowledge__picture">
      {src !== undefined ? <img src={src} alt={block.name} loading="lazy" referrerPolicy="no-referrer" /> : <span>{block.name}</span>}
      {block.name !== '' && src !== undefined && <figcaption>{block.name}</figcaption>}
    </figure>
  );
}
