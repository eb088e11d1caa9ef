import { createContext, useContext, type ReactNode } from 'react';

import type { AuthorProfile, ToolApprovalAction } from '../../../../chat';
import type { PlanCardsContextValue } from '../plan/planCardsContext';

export interface RuntimeResultContinueContext {
  continuedResultKeys: ReadonlySet<string>;
  isContinueEnabled: boolean;
  onContinue: (messageUuid: string) => void;
}

/** What the chat page lends the cards: who is looking, how to name people, and the action handlers. */
export interface ChatCardsContextValue {
  currentAuthorId?: string;
  resolveIdentityName?: (authorId: string, profile?: AuthorProfile) => string | undefined;
  approvalActionStates?: Readonly<Record<string, ToolApprovalAction | undefined>>;
  onApprovalAction?: (approvalId: string, action: ToolApprovalAction) => void;
  plan?: PlanCardsContextValue;
  runtimeResult?: RuntimeResultContinueContext;
}

const EMPTY: ChatCardsContextValue = {};
const ChatCardsContext = createContext<ChatCardsContextValue>(EMPTY);

export function ChatCardsProvider({ value, children }: { value: ChatCardsContextValue; children: ReactNode }) {
  return <ChatCardsContext.Provider value={value}>{children}</ChatCardsContext.Provider>;
}

export function useChatCards(): ChatCardsContextValue {
  return useContext(ChatCardsContext);
}
