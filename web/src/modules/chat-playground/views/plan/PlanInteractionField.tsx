import { Info } from 'lucide-react';
import type { KeyboardEvent } from 'react';

import { useLocale } from '../../../../i18n';
import { CheckboxField, Tooltip } from '../../../../ui';
import type { PlanInteractionDraft } from '../../model/plan/planDrafts';
import { freeTextInputs } from '../../model/plan/planInteractionForm';
import type { PlanInteractionFieldPayload } from '../../model/plan/planSchemas';
import { isComposingEnter } from './AutoGrowTextarea';
import { PlanOptionButton } from './PlanOptionButton';

export interface PlanInteractionFieldProps {
  field: PlanInteractionFieldPayload;
  draft: PlanInteractionDraft;
  disabled: boolean;
  onChange: (updater: (draft: PlanInteractionDraft) => PlanInteractionDraft) => void;
  /** Single choices and Enter in a text move on to the next question. */
  onAdvance: () => void;
}

function withValue(draft: PlanInteractionDraft, id: string, value: PlanInteractionDraft['values'][string], clearText: boolean): PlanInteractionDraft {
  const fieldTextInputValues = { ...draft.fieldTextInputValues };
  if (clearText) delete fieldTextInputValues[id];
  return { ...draft, values: { ...draft.values, [id]: value }, fieldTextInputValues };
}

/** The control of one question of a plan interaction. */
export function PlanInteractionField({ field, draft, disabled, onChange, onAdvance }: PlanInteractionFieldProps) {
  const { t } = useLocale('chat');
  const value = draft.values[field.id];
  const onEnter = (event: KeyboardEvent) => {
    if (event.key !== 'Enter' || event.shiftKey || isComposingEnter(event)) return;
    event.preventDefault();
    onAdvance();
  };
  const freeText = (kind: 'custom' | 'comment', text: string) =>
    onChange((current) => {
      const other = kind === 'custom' ? 'comment' : 'custom';
      const nonBlank = text.trim() !== '';
      const inputs = { ...(nonBlank ? {} : current.fieldTextInputValues[field.id]), [kind]: text };
      if (nonBlank) delete inputs[other];
      const values = nonBlank ? { ...current.values, [field.id]: field.type === 'multi_select' ? [] : '' } : current.values;
      return { ...current, values, fieldTextInputValues: { ...current.fieldTextInputValues, [field.id]: inputs } };
    });

  if (field.type === 'checkbox') {
    return (
      <div className="chat-plan-field chat-plan-field--checkbox">
        <CheckboxField
          checked={value === true}
          disabled={disabled}
          label={field.label}
          onCheckedChange={(checked) => onChange((d) => withValue(d, field.id, checked, false))}
        />
        {field.description ? (
          <Tooltip content={field.description}>
            <button type="button" className="chat-plan-input__info" aria-label={field.description}>
              <Info aria-hidden="true" />
            </button>
          </Tooltip>
        ) : null}
      </div>
    );
  }
  if (field.type === 'confirmation') {
    return value !== undefined && value !== '' ? <p className="chat-plan-field__confirmation">{String(value)}</p> : null;
  }
  if (field.type === 'single_select' || field.type === 'multi_select') {
    const multi = field.type === 'multi_select';
    const selected = multi ? (Array.isArray(value) ? value : []) : typeof value === 'string' ? [value] : [];
    const inputs = freeTextInputs(field);
    const texts = draft.fieldTextInputValues[field.id] ?? {};
    return (
      <div className="chat-plan-field">
        <ol className="chat-plan-input__options">
          {(field.options ?? []).map((option, index) => {
            const isSelected = selected.includes(option.id);
            return (
              <li key={option.id} className="chat-plan-input__option-row">
                <PlanOptionButton
                  index={index}
                  selected={isSelected}
                  checkMark={multi}
                  disabled={disabled}
                  onClick={() => {
                    if (multi) {
                      const next = isSelected ? selected.filter((id) => id !== option.id) : [...selected, option.id];
                      onChange((d) => withValue(d, field.id, next, true));
                    } else {
                      onChange((d) => withValue(d, field.id, option.id, true));
                      onAdvance();
                    }
                  }}
                >
                  {option.label}
                </PlanOptionButton>
                {option.description ? <span className="chat-plan-input__description">{option.description}</span> : null}
              </li>
            );
          })}
        </ol>
        {(['custom', 'comment'] as const)
          .filter((kind) => inputs[kind])
          .map((kind) => {
            const config = kind === 'custom' ? field.custom_input : field.comment_input;
            const placeholder = config?.placeholder ?? (kind === 'custom' ? t('planCustomOptionPlaceholder') : t('planFreeformInputLabel'));
            return (
              <input
                key={kind}
                className="ui-input chat-plan-field__text"
                value={texts[kind] ?? ''}
                disabled={disabled}
                aria-label={config?.label ?? placeholder}
                placeholder={placeholder}
                onChange={(event) => freeText(kind, event.target.value)}
                onKeyDown={onEnter}
              />
            );
          })}
      </div>
    );
  }
  return (
    <input
      className="ui-input chat-plan-field__text"
      type={field.type === 'number' ? 'number' : 'text'}
      value={typeof value === 'string' ? value : ''}
      disabled={disabled}
      aria-label={field.label}
      placeholder={field.placeholder}
      onChange={(event) => onChange((d) => withValue(d, field.id, event.target.value, false))}
      onKeyDown={onEnter}
    />
  );
}
