import { useMemo } from 'react';

import { useLocale } from '../../../i18n';
import { useTheme } from '../../../theme';
import type { MentionParticipant } from '../model/inline-mentions';
import { CardsReview } from '../views/cards/review/CardsReview';
import { ContentDocumentView } from '../views/document/ContentDocumentView';
import { MentionParticipantsProvider } from '../views/document/MentionParticipantsContext';
import { EngineStreamPane } from './EngineStreamPane';
import { ProcessReview } from './ProcessReview';
import { SaveReview } from './SaveReview';
import { corpusDocument, HOSTILE_REPORT, NODE_SAMPLES, REPORT_SAMPLES, reportDocument, STREAMING_SAMPLES } from './review-samples';
import { StreamPane } from './StreamPane';

import { registerConversationTexts } from '../views/conversationTexts';
import './review.css';

registerConversationTexts();

const PARTICIPANTS: MentionParticipant[] = [{ id: 'user:alice', type: 'member', name: 'Alice', mentionKey: 'alice', title: 'Alice (Ops)' }];

const HOST_AT = 'A paragraph that mentions @alice and the host db-1.'.indexOf('db-1');
const ENTITIES = [{ entityType: 'reference' as const, targetId: 'host-1', targetKind: 'host', startUtf16: HOST_AT, endUtf16: HOST_AT + 4 }];

declare global {
  interface Window {
    /** The benchmark times admission against the language's parse alone. */
    __chatRenderAdmission?: () => Promise<typeof import('./admission-bench')>;
  }
}
window.__chatRenderAdmission = () => import('./admission-bench');

/** Test-only page: every node type, hostile input through every surface, reports and a streaming pane. */
export function RenderReview() {
  const { locale, setLocale } = useLocale('chat');
  const { theme, setTheme } = useTheme();
  const corpus = useMemo(() => corpusDocument(), []);
  const query = new URLSearchParams(window.location.search);
  const section = query.get('section');
  const show = (name: string) => !section || section === name;
  return (
    <MentionParticipantsProvider participants={PARTICIPANTS}>
      <main className="chat-render-review" data-testid="chat-render-review">
        <header className="chat-render-review__bar">
          <button type="button" data-testid="toggle-theme" onClick={() => setTheme(theme === 'light' ? 'dark' : 'light')}>
            {theme}
          </button>
          <button type="button" data-testid="toggle-locale" onClick={() => setLocale(locale === 'zh-CN' ? 'en-US' : 'zh-CN')}>
            {locale}
          </button>
        </header>
        {show('nodes') ? (
          <section data-testid="review-nodes" className="chat-render-review__message">
            <ContentDocumentView document={NODE_SAMPLES} mentionEntities={ENTITIES} reportMessageId="nodes-message" />
          </section>
        ) : null}
        {show('nodes') ? (
          <section data-testid="review-nodes-streaming" className="chat-render-review__message">
            <ContentDocumentView document={STREAMING_SAMPLES} isStreaming reportMessageId="nodes-streaming-message" />
          </section>
        ) : null}
        {show('process') ? <ProcessReview /> : null}
        {section === 'save' ? <SaveReview /> : null}
        {section === 'engine' ? (
          <section className="chat-render-review__message">
            <EngineStreamPane sessionUuid={query.get('session') ?? ''} senderId={query.get('sender') ?? ''} answerUuid={query.get('answer') ?? ''} workspaceUuid={query.get('workspace') ?? ''} />
          </section>
        ) : null}
        {show('stream') ? (
          <section className="chat-render-review__message">
            <StreamPane testId="review-stream" />
          </section>
        ) : null}
        {show('xss') ? (
          <section data-testid="review-xss" className="chat-render-review__message">
            <ContentDocumentView document={corpus} reportMessageId="xss-message" />
            <ContentDocumentView document={reportDocument(HOSTILE_REPORT, 'hostile report')} reportMessageId="xss-report" />
          </section>
        ) : null}
        {show('reports')
          ? REPORT_SAMPLES.map((sample) => (
              <section key={sample.id} data-testid={sample.id} className="chat-render-review__message">
                <ContentDocumentView document={reportDocument(sample.source, `Markdown fallback of ${sample.id}`)} reportMessageId={sample.id} />
              </section>
            ))
          : null}
        {show('reports') ? (
          <section data-testid="report-envelope" className="chat-render-review__message">
            <ContentDocumentView
              document={{ type: 'doc', nodes: [{ type: 'markdown', text: 'Markdown of a refused report envelope' }], reportEnvelopeRejected: true }}
              reportMessageId="report-envelope"
            />
          </section>
        ) : null}
        {show('cards') ? <CardsReview /> : null}
      </main>
    </MentionParticipantsProvider>
  );
}
