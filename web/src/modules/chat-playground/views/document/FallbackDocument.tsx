import type { ContentDocument } from '../../../../chat';
import { ContentDocumentView } from './ContentDocumentView';

/** Another document drawn inside a node: a card's fallback. */
export function FallbackDocument({ document }: { document: ContentDocument }) {
  return <ContentDocumentView document={document} />;
}
