import { useMemo, useState, type ReactNode } from 'react';

import type { ToolApprovalAction } from '../../../../../chat';
import { useLocale } from '../../../../../i18n';
import { AgentRenderCard } from '../AgentRenderCard';
import { ChatCardsProvider, type ChatCardsContextValue } from '../ChatCardsContext';
import { CanvasView } from '../../canvas/CanvasView';
import { ToolCallCard } from '../../tool-calls/ToolCallCard';
import { ToolCallGroup } from '../../tool-calls/ToolCallGroup';
import { renderPresetIcon } from '../../tool-calls/renderPresetIcon';
import { toolIconPresets } from '../../../model/tool-calls/parseIconConfig';
import { HOSTILE_CANVAS_SPEC, HOSTILE_CARDS, HOSTILE_TOOL_CALLS, SAMPLE_APPROVALS, SAMPLE_CANVAS_SPEC, SAMPLE_CONFIG_CALLS, SAMPLE_PLAN_CARDS, SAMPLE_RESULTS, SAMPLE_TOOL_CALLS } from './cardSamples';
import { PlanDemoPane } from './PlanDemoPane';

function Section({ id, children }: { id: string; children: ReactNode }) {
  return (
    <section className="cards-review__section" data-section={id}>
      {children}
    </section>
  );
}

/** Every card kind in each state; answers are only recorded on the page. */
export function CardsGallery() {
  const { t } = useLocale('chat');
  const [log, setLog] = useState<string[]>([]);
  const [submitting, setSubmitting] = useState<Record<string, ToolApprovalAction>>({});
  const value = useMemo<ChatCardsContextValue>(
    () => ({
      currentAuthorId: 'user:review',
      resolveIdentityName: (id) => (id === 'agent:ops' ? 'Ops Agent' : id === 'user:bob' ? 'Bob' : undefined),
      approvalActionStates: submitting,
      onApprovalAction: (id, action) => {
        setSubmitting((current) => ({ ...current, [id]: action }));
        setLog((current) => [...current, `${id}:${action}`]);
      },
      plan: { onPlanApprovalAction: () => undefined, onPlanInteractionAction: () => undefined, onPlanInputResponse: () => undefined, onPlanStepAction: () => undefined },
      runtimeResult: { continuedResultKeys: new Set(), isContinueEnabled: true, onContinue: (uuid) => setLog((current) => [...current, `continue:${uuid}`]) },
    }),
    [submitting],
  );
  return (
    <ChatCardsProvider value={value}>
      <div className="cards-review__gallery" data-testid="cards-gallery">
        <Section id="tool-calls">
          {SAMPLE_TOOL_CALLS.map((node) => (
            <ToolCallCard key={node.toolCallId} node={node} isStreaming={false} isSweeping={node.status === 'active'} />
          ))}
          <ToolCallGroup nodes={[...SAMPLE_TOOL_CALLS.slice(0, 3)]} isStreaming={false} isSweeping={false} />
        </Section>
        <Section id="icons">
          <div className="cards-review__icons">
            {[...toolIconPresets.map((preset) => preset.name), 'flask'].map((name) => (
              <span key={name} title={name}>
                {renderPresetIcon(name)}
              </span>
            ))}
          </div>
        </Section>
        <Section id="approvals">
          {SAMPLE_APPROVALS.map((node) => (
            <ToolCallCard key={node.toolCallId} node={node} isStreaming={false} isSweeping={false} />
          ))}
        </Section>
        <Section id="agent-config">
          {SAMPLE_CONFIG_CALLS.map((node) => (
            <ToolCallCard key={node.toolCallId} node={node} isStreaming={false} isSweeping={false} />
          ))}
        </Section>
        <Section id="results">
          {SAMPLE_RESULTS.map((node) => (
            <AgentRenderCard key={node.spec.root} node={node} />
          ))}
        </Section>
        <Section id="plans">
          {SAMPLE_PLAN_CARDS.map((node) => (
            <AgentRenderCard key={node.spec.root} node={node} />
          ))}
        </Section>
        <Section id="plan-demo">
          <PlanDemoPane />
        </Section>
        <Section id="canvas">
          <CanvasView spec={SAMPLE_CANVAS_SPEC} />
        </Section>
        <Section id="hostile">
          <div data-testid="cards-hostile">
            {HOSTILE_TOOL_CALLS.map((node) => (
              <ToolCallCard key={node.toolCallId} node={node} isStreaming={false} isSweeping={false} />
            ))}
            {HOSTILE_CARDS.map((node) => (
              <AgentRenderCard key={node.spec.root} node={node} />
            ))}
            <CanvasView spec={HOSTILE_CANVAS_SPEC} />
          </div>
        </Section>
        <output className="cards-review__log" data-testid="gallery-log" aria-label={t('approvalSectionLabel')}>
          {log.join('\n')}
        </output>
      </div>
    </ChatCardsProvider>
  );
}
