/** A key press that follows a typed character this closely belongs to typing, not to sending. */
export const TYPING_GUARD_MS = 32;

export interface SubmitKeyInput {
  key: string;
  shiftKey: boolean;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey?: boolean;
  /** Input-method composition in progress (or the 229 key code some engines send for it). */
  isComposing: boolean;
  variant: 'default' | 'workspace';
  lastTypedAt: number | undefined;
  now: number;
}

/** Whether the key press sends: Enter in the workspace variant, Cmd/Ctrl+Enter elsewhere; never while composing. */
export function isSubmitKey(input: SubmitKeyInput): boolean {
  if (input.key !== 'Enter' || input.isComposing || input.shiftKey) return false;
  if (input.variant === 'workspace') {
    if (input.metaKey || input.ctrlKey || input.altKey) return false;
    return input.lastTypedAt === undefined || input.now - input.lastTypedAt >= TYPING_GUARD_MS;
  }
  return input.metaKey || input.ctrlKey;
}

export type SendButtonMode = 'send' | 'enqueue' | 'stop';

export function sendButtonMode(input: { isTaskRunning: boolean; canStop: boolean; allowQueuedMessages: boolean; hasContent: boolean; clearDraftOnSubmit: boolean }): SendButtonMode {
  if (input.isTaskRunning && input.canStop && !(input.allowQueuedMessages && input.hasContent)) return 'stop';
  if (input.isTaskRunning && input.allowQueuedMessages && (!input.clearDraftOnSubmit || input.hasContent)) return 'enqueue';
  return 'send';
}

const PREVIEW_MAX = 72;

/** The queue's one-line preview: blanks collapsed, at most 72 characters. */
export function queuePreviewText(text: string): string {
  const collapsed = text.replace(/\s+/g, ' ').trim();
  return collapsed.length > PREVIEW_MAX ? `${collapsed.slice(0, PREVIEW_MAX)}...` : collapsed;
}
