import { useEffect, useId, useState, type KeyboardEvent } from 'react';

import { useLocale } from '../../../../../i18n';
import { Input } from '../../../../../ui';
import { knowledgeLocatorOptions, knowledgeTagOptions, type OptionScope } from '../../api';
import { readLocatorSearch, type KnowledgeLocator } from '../../model/knowledgeFilters';
import { isAborted } from './knowledgeErrors';

export const OPTIONS_DELAY_MS = 200;
const KEY = 'workspace.knowledge.';

type Options = { status: 'loading' } | { status: 'failed' } | { status: 'ready'; items: KnowledgeLocator[] };

export interface KnowledgeLocatorPickerProps {
  kind: 'tag' | 'locator';
  workspace: string;
  scope: OptionScope;
  refreshToken: number;
  /** A tag comes as {key: tag, value: ""}. */
  onPick: (picked: KnowledgeLocator) => void;
}

/** A knowledge-locator (tag) or business-locator (key and value) picker with options from the service. */
export function KnowledgeLocatorPicker({ kind, workspace, scope, refreshToken, onPick }: KnowledgeLocatorPickerProps) {
  const { t } = useLocale('agents');
  const [text, setText] = useState('');
  const [open, setOpen] = useState(false);
  const [options, setOptions] = useState<{ key: string; value: Options }>();
  const listId = useId();
  const requestKey = JSON.stringify([kind, text, scope, refreshToken, open]);

  useEffect(() => {
    if (!open) return undefined;
    const controller = new AbortController();
    const run = () => {
      const request =
        kind === 'tag'
          ? knowledgeTagOptions(scope, text, { workspace, signal: controller.signal }).then((tags) => tags.map((tag) => ({ key: tag, value: '' })))
          : knowledgeLocatorOptions(scope, readLocatorSearch(text), { workspace, signal: controller.signal });
      request.then(
        (items) => {
          if (!controller.signal.aborted) setOptions({ key: requestKey, value: { status: 'ready', items } });
        },
        (error: unknown) => {
          if (!controller.signal.aborted && !isAborted(error)) setOptions({ key: requestKey, value: { status: 'failed' } });
        },
      );
    };
    // At once for an empty box, else 200 ms after the last keystroke.
    const timer = setTimeout(run, text === '' ? 0 : OPTIONS_DELAY_MS);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [kind, open, requestKey, scope, text, workspace]);

  const pick = (item: KnowledgeLocator) => {
    if (kind === 'locator' && item.value === '') {
      // A key alone fills the box so its values can be searched.
      setText(`${item.key}:`);
      return;
    }
    onPick(item);
    setText('');
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // Enter while an input method composes (key code 229) confirms the composition, not the box.
    if (event.key !== 'Enter' || event.nativeEvent.isComposing || event.keyCode === 229) return;
    event.preventDefault();
    if (kind === 'tag' && text.trim() !== '') pick({ key: text.trim(), value: '' });
    if (kind === 'locator') {
      const search = readLocatorSearch(text);
      if (search.kind === 'values' && search.key !== '' && search.valueSearch !== '') pick({ key: search.key, value: search.valueSearch });
    }
  };

  const state: Options = options?.key === requestKey ? options.value : { status: 'loading' };
  const label = t(`${KEY}${kind === 'tag' ? 'knowledgeLocators' : 'businessLocators'}`);
  return (
    <div className="workspace-knowledge__picker" onBlur={(event) => !event.currentTarget.contains(event.relatedTarget) && setOpen(false)}>
      <Input
        size="sm"
        aria-label={label}
        placeholder={label}
        value={text}
        aria-controls={open ? listId : undefined}
        onFocus={() => setOpen(true)}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={onKeyDown}
      />
      {open && (
        <ul id={listId} className="workspace-knowledge__options" role="listbox" aria-label={label}>
          {state.status === 'failed' && <li className="workspace-knowledge__options-note">{t(`${KEY}optionsFailed`)}</li>}
          {state.status === 'ready' && state.items.length === 0 && <li className="workspace-knowledge__options-note">{t(`${KEY}noOptions`)}</li>}
          {state.status === 'ready' &&
            state.items.map((item) => (
              <li key={`${item.key}\u0000${item.value}`} role="option" aria-selected={false}>
                <button type="button" onMouseDown={(event) => event.preventDefault()} onClick={() => pick(item)}>
                  {item.value === '' ? item.key : `${item.key}: ${item.value}`}
                </button>
              </li>
            ))}
        </ul>
      )}
    </div>
  );
}
