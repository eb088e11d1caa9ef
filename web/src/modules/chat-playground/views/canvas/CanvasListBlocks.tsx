import { Badge } from '../../../../ui';
import { investigationFlowBlockSchema, itemsBlockSchema, readBlockProps, type CanvasItem } from '../../model/canvas/canvasBlockProps';
import { safeLinkHref } from '../../model/safe-url';
import { CanvasBlockFrame } from './CanvasBlockFrame';
import { toneOf } from './CanvasTextBlocks';

function ItemList({ items, badge }: { items: CanvasItem[]; badge: (item: CanvasItem) => string | undefined }) {
  return (
    <ul className="chat-canvas-list">
      {items.map((item, index) => {
        const label = badge(item);
        const href = safeLinkHref(item.url);
        return (
          <li key={index} className="chat-canvas-list__item">
            <span className="chat-canvas-list__title">
              {href && /^https?:/i.test(href) ? (
                <a href={href} target="_blank" rel="noopener noreferrer">
                  {item.title ?? href}
                </a>
              ) : (
                item.title
              )}
            </span>
            {label ? <Badge tone={toneOf(label)}>{label}</Badge> : null}
            {item.detail ?? item.description ?? item.excerpt ? <span className="chat-canvas-block__meta">{item.detail ?? item.description ?? item.excerpt}</span> : null}
            {item.source ? <span className="chat-canvas-block__meta">{item.source}</span> : null}
            {item.requested_by ? <span className="chat-canvas-block__meta">{item.requested_by}</span> : null}
          </li>
        );
      })}
    </ul>
  );
}

export function AgentInvestigationFlowBlock({ props }: { props: Record<string, unknown> }) {
  const block = readBlockProps(investigationFlowBlockSchema, props);
  return (
    <CanvasBlockFrame kind="investigation_flow" title={block.title}>
      <ol className="chat-canvas-flow">
        {block.steps.map((step, index) => (
          <li key={index} className={`chat-canvas-flow__step chat-canvas-flow__step--${toneOf(step.status)}`}>
            <span className="chat-canvas-list__title">{step.title}</span>
            {step.status ? <Badge tone={toneOf(step.status)}>{step.status}</Badge> : null}
            {step.detail ?? step.description ? <span className="chat-canvas-block__meta">{step.detail ?? step.description}</span> : null}
          </li>
        ))}
      </ol>
    </CanvasBlockFrame>
  );
}

function itemsBlock(kind: string, badge: (item: CanvasItem) => string | undefined) {
  return function ItemsBlock({ props }: { props: Record<string, unknown> }) {
    const block = readBlockProps(itemsBlockSchema, props);
    return (
      <CanvasBlockFrame kind={kind} title={block.title}>
        <ItemList items={block.items} badge={badge} />
      </CanvasBlockFrame>
    );
  };
}

export const AgentFindingsBlock = itemsBlock('findings', (item) => item.severity);
export const AgentEvidenceBlock = itemsBlock('evidence', () => undefined);
export const AgentActionsBlock = itemsBlock('actions', (item) => item.priority);
export const AgentApprovalListBlock = itemsBlock('approval_list', (item) => item.status);
