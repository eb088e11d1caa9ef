import { Component, type ReactNode } from 'react';

interface State {
  failed: boolean;
}

/** A message whose rendering throws shows as its plain text instead of taking the list down. */
export class DocumentErrorBoundary extends Component<{ plainText: () => string; children: ReactNode }, State> {
  override state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  override componentDidCatch(error: unknown): void {
    if (import.meta.env.DEV) console.debug('[chat-playground] message rendering failed', error);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return <p className="collaboration-chat-panel__rich-paragraph collaboration-chat-panel__rich-paragraph--plain">{this.props.plainText()}</p>;
  }
}
