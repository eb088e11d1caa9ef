import { useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';

import { detectMentionTrigger } from '../../../chat';
import { useLocale } from '../../../i18n';
import { Button, cx } from '../../../ui';
import type { InputContext } from '../model/scheduledJob';
import { followPromptEdit, insertPromptCandidate, removePromptMarkAtCaret, type PromptCandidate } from '../model/promptEntities';
import { MENU_GROUP_STEP, MENU_GROUP_VISIBLE, promptMenuRows, type PromptMenuRow, type PromptMenuState } from '../model/promptMenuRows';
import type { PromptCandidateGroup, PromptCandidateLoader } from '../promptCandidates';
import { caretCoordinates } from './caretCoordinates';
import { menuRowId, PromptMentionMenu, type MenuPlacement } from './PromptMentionMenu';
import { PromptMarkOverlay } from './PromptMarkOverlay';

export interface ScheduledPromptInputProps {
  id?: string;
  label?: string;
  placeholder?: string;
  rows?: number;
  disabled?: boolean;
  invalid?: boolean;
  agentUuid: string;
  value: string;
  inputContext: InputContext | null;
  loadCandidates: PromptCandidateLoader;
  onChange: (text: string, inputContext: InputContext) => void;
  'aria-describedby'?: string;
}

const EMPTY_CONTEXT: InputContext = { skills: [], references: [] };
const MENU_MAX_WIDTH = 480;
const MENU_MAX_HEIGHT = 360;
const DIALOG_INSET = 12;

interface MenuState extends PromptMenuState {
  key: string;
}
const freshMenu = (key: string): MenuState => ({ key, openGroup: null, closedGroups: new Set(), visible: {} });

type Candidates = { key: string; status: 'loading' | 'error' | 'ready'; groups: PromptCandidateGroup[] };

function placeMenu(textarea: HTMLTextAreaElement, caret: number, container: HTMLElement): MenuPlacement | null {
  const point = caretCoordinates(textarea, caret);
  if (point.top < 0 || point.top + point.height > textarea.clientHeight + 1) return null;
  const box = textarea.getBoundingClientRect();
  const dialog = textarea.closest<HTMLElement>('[role="dialog"]');
  const bounds = dialog?.getBoundingClientRect() ?? { left: 0, right: window.innerWidth, top: 0, bottom: window.innerHeight };
  const base = container === document.body ? document.documentElement.getBoundingClientRect() : container.getBoundingClientRect();
  const width = Math.min(MENU_MAX_WIDTH, bounds.right - bounds.left - 2 * DIALOG_INSET);
  const caretLeft = box.left + point.left;
  const caretBottom = box.top + point.top + point.height;
  const left = Math.max(bounds.left + DIALOG_INSET, Math.min(caretLeft, bounds.right - DIALOG_INSET - width));
  const maxHeight = Math.max(80, Math.min(MENU_MAX_HEIGHT, window.innerHeight / 2, window.innerHeight - caretBottom - 6));
  // Absolute positions count from the container's padding edge, inside its border.
  const edgeLeft = base.left + (container === document.body ? 0 : container.clientLeft);
  const edgeTop = base.top + (container === document.body ? 0 : container.clientTop);
  return { left: left - edgeLeft, top: caretBottom - edgeTop, width, maxHeight };
}

/** The prompt of a scheduled task, where "/" marks a skill and "@" a workspace resource. */
export function ScheduledPromptInput({
  id,
  label,
  placeholder,
  rows = 3,
  disabled = false,
  invalid = false,
  agentUuid,
  value,
  inputContext,
  loadCandidates,
  onChange,
  ...rest
}: ScheduledPromptInputProps) {
  const { t } = useLocale('scheduled-task-management');
  const textarea = useRef<HTMLTextAreaElement>(null);
  const composing = useRef(false);
  const pendingCaret = useRef<number | null>(null);
  const menuId = useId();
  const [caret, setCaret] = useState<number | null>(null);
  const [dismissed, setDismissed] = useState(false);
  const [scrollTop, setScrollTop] = useState(0);
  const [candidates, setCandidates] = useState<Candidates | null>(null);
  const [activeRow, setActiveRow] = useState<{ key: string; index: number }>({ key: '', index: 0 });
  const [menu, setMenu] = useState<MenuState>(() => freshMenu(''));
  const [placement, setPlacement] = useState<MenuPlacement | null>(null);
  const [container, setContainer] = useState<HTMLElement | null>(null);
  const context = inputContext ?? EMPTY_CONTEXT;
  const hasAgent = agentUuid.trim() !== '';

  const trigger = caret === null ? null : detectMentionTrigger(value, caret);
  const open = !!trigger && !dismissed && hasAgent && !disabled;
  const loadKey = open ? `${agentUuid}|${trigger.trigger}` : null;
  const rowKey = trigger ? `${trigger.trigger}${trigger.query}` : '';

  useEffect(() => {
    if (loadKey === null || candidates?.key === loadKey) return;
    let cancelled = false;
    loadCandidates(agentUuid, loadKey.endsWith('|/') ? '/' : '@').then(
      (groups) => !cancelled && setCandidates({ key: loadKey, status: groups.every((g) => g.failed) ? 'error' : 'ready', groups }),
      () => !cancelled && setCandidates({ key: loadKey, status: 'error', groups: [] }),
    );
    return () => {
      cancelled = true;
    };
    // The candidates of one trigger kind and agent are loaded once, whatever is typed after it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [loadKey, agentUuid, loadCandidates]);

  const status = candidates?.key === loadKey ? candidates.status : 'loading';
  // Groups opened and rows shown belong to one load; a new load starts from none.
  const menuState = menu.key === loadKey ? menu : freshMenu(loadKey ?? '');
  const menuRows: PromptMenuRow[] =
    open && status === 'ready' && candidates ? promptMenuRows(trigger.trigger, candidates.groups, trigger.query, menuState) : [];
  const activeIndex = activeRow.key === rowKey ? activeRow.index : 0;
  const active = menuRows.length === 0 ? -1 : Math.min(activeIndex, menuRows.length - 1);
  const setActiveIndex = (index: number) => setActiveRow({ key: rowKey, index });
  const updateMenu = (change: (state: MenuState) => Partial<MenuState>) => setMenu({ ...menuState, ...change(menuState) });

  useLayoutEffect(() => {
    if (pendingCaret.current !== null && textarea.current) {
      textarea.current.setSelectionRange(pendingCaret.current, pendingCaret.current);
      pendingCaret.current = null;
    }
  });
  useLayoutEffect(() => {
    const element = textarea.current;
    const host = element?.closest<HTMLElement>('[role="dialog"]') ?? document.body;
    setContainer(host);
    setPlacement(open && caret !== null && element ? placeMenu(element, caret, host) : null);
  }, [open, caret, value, scrollTop]);

  useEffect(() => {
    if (!open) return;
    // A dialog around listens for Escape on the document while capturing; the open menu takes
    // this one first, so the dialog stays and keeps the next Escape for itself.
    const takeEscape = (event: globalThis.KeyboardEvent) => {
      if (event.key !== 'Escape' || event.isComposing || composing.current || event.target !== textarea.current) return;
      event.preventDefault();
      event.stopPropagation();
      setDismissed(true);
    };
    window.addEventListener('keydown', takeEscape, { capture: true });
    return () => window.removeEventListener('keydown', takeEscape, { capture: true });
  }, [open]);

  const readCaret = () => {
    const element = textarea.current;
    if (element && element.selectionStart === element.selectionEnd) setCaret(element.selectionStart);
    else setCaret(null);
  };

  const commit = (text: string, nextContext: InputContext, nextCaret: number) => {
    pendingCaret.current = nextCaret;
    setCaret(nextCaret);
    onChange(text, nextContext);
  };

  const insert = (candidate: PromptCandidate) => {
    if (!trigger) return;
    const edit = insertPromptCandidate(value, context, trigger, candidate);
    setDismissed(true);
    commit(edit.text, edit.inputContext, edit.caret);
  };

  const activate = (row: PromptMenuRow) => {
    if (row.kind === 'item') return insert(row.candidate);
    if (row.kind === 'more') {
      return updateMenu((state) => ({ visible: { ...state.visible, [row.type]: (state.visible[row.type] ?? MENU_GROUP_VISIBLE) + MENU_GROUP_STEP } }));
    }
    if (trigger?.query) {
      updateMenu((state) => {
        const closedGroups = new Set(state.closedGroups);
        if (closedGroups.has(row.type)) closedGroups.delete(row.type);
        else closedGroups.add(row.type);
        return { closedGroups };
      });
    } else {
      updateMenu((state) => ({ openGroup: state.openGroup === row.type ? null : row.type }));
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (composing.current || event.nativeEvent.isComposing || event.key === 'Process') return;
    if (open) {
      if ((event.key === 'ArrowDown' || event.key === 'ArrowUp') && menuRows.length > 0) {
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setActiveIndex((active + step + menuRows.length) % menuRows.length);
        return;
      }
      if (event.key === 'Enter' && !event.shiftKey) {
        event.preventDefault();
        const row = menuRows[active];
        if (status === 'ready' && row) activate(row);
        return;
      }
    }
    if ((event.key === 'Backspace' || event.key === 'Delete') && !event.ctrlKey && !event.altKey && !event.metaKey) {
      const element = event.currentTarget;
      if (element.selectionStart !== element.selectionEnd) return;
      const edit = removePromptMarkAtCaret(value, context, element.selectionStart, event.key);
      if (!edit) return;
      event.preventDefault();
      commit(edit.text, edit.inputContext, edit.caret);
    }
  };

  const insertTrigger = (character: '/' | '@') => {
    const element = textarea.current;
    if (!element) return;
    const at = caret ?? element.selectionStart ?? value.length;
    const before = value.slice(0, at);
    const piece = before === '' || /\s$/.test(before) ? character : ` ${character}`;
    const text = before + piece + value.slice(at);
    element.focus();
    setDismissed(false);
    commit(text, followPromptEdit(value, text, context, at + piece.length), at + piece.length);
  };

  return (
    <div className={cx('scheduled-prompt-input', invalid && 'scheduled-prompt-input--invalid', disabled && 'scheduled-prompt-input--disabled')}>
      <div className="scheduled-prompt-input__field">
        <PromptMarkOverlay text={value} context={context} scrollTop={scrollTop} />
        <textarea
          {...rest}
          ref={textarea}
          id={id}
          aria-label={label}
          aria-invalid={invalid || undefined}
          role="combobox"
          aria-autocomplete="list"
          aria-expanded={open}
          aria-controls={open ? menuId : undefined}
          aria-activedescendant={open && active >= 0 ? menuRowId(menuId, active) : undefined}
          className="scheduled-prompt-input__textarea"
          rows={rows}
          placeholder={placeholder}
          disabled={disabled}
          value={value}
          onChange={(event) => {
            const element = event.currentTarget;
            const next = element.value;
            setDismissed(false);
            setCaret(element.selectionStart === element.selectionEnd ? element.selectionStart : null);
            onChange(next, followPromptEdit(value, next, context, element.selectionStart));
          }}
          onKeyDown={onKeyDown}
          onKeyUp={readCaret}
          onClick={readCaret}
          onSelect={readCaret}
          onBlur={() => setCaret(null)}
          onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
          onCompositionStart={() => {
            composing.current = true;
          }}
          onCompositionEnd={() => {
            composing.current = false;
            readCaret();
          }}
        />
      </div>
      <div className="scheduled-prompt-input__tools">
        {(['/', '@'] as const).map((character) => (
          <Button
            key={character}
            variant="ghost"
            size="sm"
            iconOnly
            disabled={disabled || !hasAgent}
            aria-label={t(character === '/' ? 'promptInput.skill' : 'promptInput.resource')}
            title={t(character === '/' ? 'promptInput.skill' : 'promptInput.resource')}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => insertTrigger(character)}
          >
            <span aria-hidden="true">{character}</span>
          </Button>
        ))}
      </div>
      {open &&
        placement &&
        container &&
        createPortal(
          <PromptMentionMenu
            id={menuId}
            trigger={trigger.trigger}
            status={status}
            rows={menuRows}
            activeIndex={active}
            placement={placement}
            onActivate={activate}
            onHover={setActiveIndex}
          />,
          container,
        )}
    </div>
  );
}
