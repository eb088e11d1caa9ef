import { useChatCards } from '../cards/ChatCardsContext';
import type { PlanCardsContextValue } from './planCardsContext';

const EMPTY: PlanCardsContextValue = {};

export function usePlanCards(): PlanCardsContextValue {
  return useChatCards().plan ?? EMPTY;
}
