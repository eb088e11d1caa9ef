import { Check } from 'lucide-react';
import type { ReactNode } from 'react';

/** A numbered answer option; a chosen option of a multiple choice shows a check mark for its number. */
export function PlanOptionButton({ index, selected, checkMark = false, disabled, onClick, children }: {
  index: number;
  selected: boolean;
  checkMark?: boolean;
  disabled: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      className={selected ? 'chat-plan-input__option chat-plan-input__option--selected' : 'chat-plan-input__option'}
      aria-pressed={selected}
      disabled={disabled}
      onClick={onClick}
    >
      <span className="chat-plan-option__number">{checkMark && selected ? <Check aria-hidden="true" /> : `${index + 1}.`}</span> {children}
    </button>
  );
}
