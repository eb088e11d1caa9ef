import type { ReactNode } from 'react';

/** The frame every canvas block shares: its title and body. */
export function CanvasBlockFrame({ kind, title, children }: { kind: string; title?: string; children: ReactNode }) {
  return (
    <section className={`chat-canvas-block chat-canvas-block--${kind}`} aria-label={title}>
      {title ? <h4 className="chat-canvas-block__title">{title}</h4> : null}
      <div className="chat-canvas-block__body">{children}</div>
    </section>
  );
}

export type CanvasBlockComponent = (props: { props: Record<string, unknown> }) => ReactNode;
