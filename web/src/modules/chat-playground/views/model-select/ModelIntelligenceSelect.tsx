import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { ModelIntelligence, ModelIntelligenceOption, ModelReasoning } from '../../../../chat';
import { Popover, cx } from '../../../../ui';
import { modelTriggerLabel, reasoningChoices, shownReasoningValue, type ReasoningChoice } from './modelSelectLogic';
import './modelSelect.css';

export interface ModelIntelligenceSelectProps {
  value?: ModelIntelligence | undefined;
  options: readonly ModelIntelligenceOption[];
  source?: string | undefined;
  onChange: (value: ModelIntelligence) => void;
  reasoning?: ModelReasoning | undefined;
  onReasoningChange?: ((reasoning: ModelReasoning, value: ModelIntelligence) => Promise<void> | void) | undefined;
  unavailable?: boolean | undefined;
  unavailableContext?: 'session' | 'task';
  onOpen?: (() => void) | undefined;
  appearance?: 'inline' | 'select';
  readOnly?: boolean | undefined;
  disabled?: boolean | undefined;
  label?: string | undefined;
  ariaLabel?: string | undefined;
  className?: string | undefined;
}

/** The tiers and the agent's named models, with each model's usage and reasoning effort. */
export function ModelIntelligenceSelect(props: ModelIntelligenceSelectProps) {
  const { t } = useTranslation('chat');
  const source = props.source ?? 'vorn';
  const byok = source === 'byok';
  const value = props.value ?? 'auto';
  const [open, setOpen] = useState(false);
  const [tab, setTab] = useState<'smart' | 'model'>(value.startsWith('model:') || byok ? 'model' : 'smart');
  const [focused, setFocused] = useState<ModelIntelligence | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const label = modelTriggerLabel(value, props.options, source, t('modelIntelligence.noModels'));
  const unavailableText = props.unavailable ? t(`modelConfiguration.unavailable.${props.unavailableContext ?? 'session'}`) : undefined;
  const mark = props.unavailable ? (
    <span className="model-select__unavailable" title={unavailableText} aria-label={unavailableText} role="img">
      !
    </span>
  ) : null;
  const shown = useMemo(() => {
    const list = props.options.filter((option) => (tab === 'smart' ? !option.value.startsWith('model:') : option.value.startsWith('model:')));
    return list;
  }, [props.options, tab]);
  if (props.readOnly) {
    return (
      <span className={cx('model-select model-select--read-only', props.className)} aria-label={props.ariaLabel ?? props.label}>
        {label}
        {mark}
      </span>
    );
  }
  const detail = props.options.find((option) => option.value === (focused ?? value) && option.value.startsWith('model:'));
  const choose = (next: ModelIntelligence) => {
    props.onChange(next);
    setOpen(false);
  };
  const chooseReasoning = async (choice: ReasoningChoice, option: ModelIntelligenceOption) => {
    if (!props.onReasoningChange) return;
    setBusy(true);
    try {
      await props.onReasoningChange(choice === 'disabled' ? { enabled: false } : { effort: choice }, option.value);
      setOpen(false);
    } catch {
      // The host reports the failure; the selector stays open for another try.
    } finally {
      setBusy(false);
    }
  };
  const delisted = props.unavailable && tab === 'model' && !shown.some((option) => option.value === value);
  const content = (
    <div className="model-select__panel" aria-busy={busy}>
      {!byok && (
        <div className="model-select__tabs" role="tablist">
          {(['smart', 'model'] as const).map((key) => (
            <button key={key} type="button" role="tab" aria-selected={tab === key} className="model-select__tab" onClick={() => setTab(key)}>
              {t(`modelIntelligence.tabs.${key}`)}
            </button>
          ))}
        </div>
      )}
      <div className="model-select__body">
        <ul className="model-select__list" role="listbox" aria-label={props.ariaLabel ?? props.label ?? label}>
          {delisted && (
            <li role="option" aria-selected aria-disabled className="model-select__option model-select__option--disabled">
              {label} <span className="model-select__delisted">{t('modelConfiguration.delisted')}</span>
            </li>
          )}
          {shown.length === 0 && !delisted && <li className="model-select__empty">{t('modelIntelligence.noModels')}</li>}
          {shown.map((option) => (
            <li key={option.value} role="option" aria-selected={option.value === value}>
              <button
                type="button"
                disabled={busy}
                className={cx('model-select__option', option.value === value && 'model-select__option--current')}
                onMouseEnter={() => setFocused(option.value)}
                onFocus={() => setFocused(option.value)}
                onClick={() => choose(option.value)}
              >
                {option.logo ? <img className="model-select__logo" src={option.logo} alt="" /> : null}
                <span className="model-select__option-label">{option.label}</span>
                {!option.value.startsWith('model:') && option.description ? <span className="model-select__option-description">{option.description}</span> : null}
              </button>
            </li>
          ))}
        </ul>
        {tab === 'model' && detail ? <ModelDetail option={detail} byok={byok} reasoning={detail.value === value ? props.reasoning : undefined} busy={busy} onReasoning={chooseReasoning} /> : null}
      </div>
    </div>
  );
  // The trigger's name holds the chosen model it shows, so a user who says what they see reaches it.
  const triggerName = props.ariaLabel ?? props.label;
  return (
    <span className={cx('model-select', props.className)}>
      <Popover
        open={open}
        onOpenChange={(next) => {
          if (next) props.onOpen?.();
          setOpen(next);
        }}
        showArrow={false}
        side="top"
        align="start"
        contentClassName="model-select__popover"
        trigger={
          <button type="button" className={cx('model-select__trigger', props.appearance === 'select' && 'model-select__trigger--select')} disabled={props.disabled || busy} aria-label={triggerName && triggerName !== label ? `${triggerName}: ${label}` : label}>
            <span>{label}</span>
            {mark}
          </button>
        }
        content={content}
      />
    </span>
  );
}

function ModelDetail(props: {
  option: ModelIntelligenceOption;
  byok: boolean;
  reasoning: ModelReasoning | undefined;
  busy: boolean;
  onReasoning: (choice: ReasoningChoice, option: ModelIntelligenceOption) => Promise<void>;
}) {
  const { t, i18n } = useTranslation('chat');
  const { option } = props;
  const choices = reasoningChoices(option);
  const current = shownReasoningValue(option, props.reasoning);
  const language = option.entry?.description_language;
  const multiplier = option.dynamic ? t('modelConfiguration.dynamic') : option.multiplier !== undefined ? `${option.multiplier.toFixed(2)}x` : '—';
  return (
    <div className="model-select__detail">
      <strong>{option.entry?.name ?? option.label}</strong>
      <p className="model-select__description">{option.description ?? t('modelConfiguration.noDescription', { lng: language ?? i18n.language })}</p>
      {!props.byok && (
        <p className="model-select__multiplier">
          {t('modelConfiguration.multiplier')}: {multiplier}
        </p>
      )}
      {choices.length > 0 && (
        <div className="model-select__reasoning" role="group" aria-label={t('modelConfiguration.reasoning')}>
          <span>{t('modelConfiguration.reasoning')}</span>
          {choices.map((choice) => (
            <button
              key={choice}
              type="button"
              disabled={props.busy}
              aria-pressed={choice === current}
              className={cx('model-select__level', choice === current && 'model-select__level--current')}
              onClick={() => void props.onReasoning(choice, option)}
            >
              {choice === 'disabled' ? t('modelConfiguration.disabled') : props.byok ? choice : t(`modelConfiguration.levels.${choice}`, { defaultValue: choice })}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
