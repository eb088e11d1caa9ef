import { useLayoutEffect, useRef, type ReactNode } from 'react';

import type { RenderSpec } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import { CanvasBlockFrame } from './CanvasBlockFrame';
import { CANVAS_BLOCK_REGISTRY } from './canvasBlockRegistry';
import './canvas.css';

/** One block by its element type; an unknown type shows its title and that it cannot be drawn. */
export function CanvasBlockView({ type, props: given }: { type: string; props: Record<string, unknown> }) {
  const { t } = useLocale('chat');
  const props = typeof given === 'object' && given !== null ? given : {};
  const Component = Object.hasOwn(CANVAS_BLOCK_REGISTRY, type) ? CANVAS_BLOCK_REGISTRY[type] : undefined;
  if (Component) return <Component props={props} />;
  return (
    <CanvasBlockFrame kind="unsupported" title={typeof props.title === 'string' ? props.title : undefined}>
      <p className="chat-canvas-block__meta">{t('canvas.unsupported')}</p>
    </CanvasBlockFrame>
  );
}

function num(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/** Places a grid item through the CSS object model: the page policy allows no style attributes in markup. */
function GridItem({ layout, children }: { layout: Record<string, unknown>; children: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  const [x, y, w, h] = [num(layout.x, 0), num(layout.y, 0), num(layout.w, 12), num(layout.h, 1)];
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    element.style.gridColumn = `${x + 1} / span ${w}`;
    element.style.gridRow = `${y + 1} / span ${h}`;
  }, [x, y, w, h]);
  return (
    <div ref={ref} className="chat-canvas__item">
      {children}
    </div>
  );
}

/** An agent canvas spec drawn on its twelve-column grid. */
export function CanvasView({ spec }: { spec: RenderSpec }) {
  const root = spec.elements?.[spec.root];
  if (!root || root.type !== 'AgentCanvas' || !Array.isArray(root.children)) return null;
  const title = typeof root.props?.title === 'string' ? root.props.title : undefined;
  return (
    <section className="chat-canvas" aria-label={title}>
      {title ? <h3 className="chat-canvas__title">{title}</h3> : null}
      <div className="chat-canvas__grid">
        {root.children.map((key) => {
          const item = spec.elements[key];
          const inner = Array.isArray(item?.children) && item.children[0] ? spec.elements[item.children[0]] : undefined;
          if (!item || !inner) return null;
          return (
            <GridItem key={key} layout={item.props ?? {}}>
              <CanvasBlockView type={inner.type} props={inner.props} />
            </GridItem>
          );
        })}
      </div>
    </section>
  );
}
