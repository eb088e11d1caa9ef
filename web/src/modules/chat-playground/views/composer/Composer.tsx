import { forwardRef, memo, useCallback, useEffect, useId, useImperativeHandle, useMemo, useRef, useState, type ClipboardEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { detectMentionTrigger, type ApprovalMode, type ChatSendPayload, type MentionEntity, type ModelIntelligence, type ModelIntelligenceOption, type ModelReasoning, type RequestedSkill } from '../../../../chat';
import { ActionMenu, ApprovalModeSelect, cx, toast } from '../../../../ui';
import { isSubmitKey, sendButtonMode } from '../../model/composer/composerKeys';
import { buildComposerPayload } from '../../model/composer/composerPayload';
import { buildMentionVocabulary, insertMention, participantMatches, scanMentionTokens, wholeTokenDelete, type DataMentionItem, type MentionParticipant } from '../../model/composer/mentionScanner';
import { ModelIntelligenceSelect } from '../model-select/ModelIntelligenceSelect';
import { AttachmentChips } from './AttachmentChips';
import { DataMentionPopover } from './DataMentionPopover';
import { ExecutionQueue, type ExecutionQueueEntry } from './ExecutionQueue';
import { MentionHighlight } from './MentionHighlight';
import { MentionSuggestions, type SuggestionGroup } from './MentionSuggestions';
import { useComposerAttachments, type UploadAttachments } from './useComposerAttachments';
import { useDataMentionGroups, type LoadDataMentionGroup } from './useDataMentionGroups';
import { useOptimisticChoice } from './useOptimisticChoice';
import './composer.css';

/** The host's store of the unsent text, per draft. */
export interface ComposerDraft {
  key: string;
  read: () => string;
  write: (text: string) => void;
  beginSubmission: () => () => void;
}

export interface InitialDraftMessage {
  text: string;
  mentionEntities: MentionEntity[];
  requestedSkills?: RequestedSkill[];
}

export interface ComposerModelConfiguration {
  source?: string;
  unavailable?: boolean;
  onOpen?: () => void;
  options: readonly ModelIntelligenceOption[];
  reasoning?: ModelReasoning | undefined;
  onReasoningChange?: (reasoning: ModelReasoning, value: ModelIntelligence) => Promise<void> | void;
}

export interface ComposerProps {
  approvalMode?: ApprovalMode;
  approvalModeScopeKey?: string;
  composerDraft?: ComposerDraft | undefined;
  takeInitialDraftMessage?: (() => InitialDraftMessage | undefined) | undefined;
  composerFocusRequestKey?: string | number | undefined;
  onOpenCredentials?: (() => void) | undefined;
  composerPlaceholder?: string | undefined;
  suppressAttachments?: boolean;
  disabled?: boolean;
  executionQueue?: readonly ExecutionQueueEntry[];
  interactionMode?: 'single-agent' | 'collaboration';
  isTaskRunning?: boolean;
  allowQueuedMessages?: boolean;
  awaitMessageAcceptance?: boolean;
  clearDraftOnSubmit?: boolean;
  modelConfiguration?: ComposerModelConfiguration | undefined;
  defaultModelIntelligence?: ModelIntelligence;
  deferAttachmentUpload?: boolean;
  modelIntelligenceScopeKey?: string;
  planModeScopeKey?: string;
  planModeResetKey?: string;
  composerConfigurationReadOnly?: boolean;
  onApprovalModeChange?: ((mode: ApprovalMode) => Promise<unknown> | unknown) | undefined;
  onModelIntelligenceChange?: ((value: ModelIntelligence, reasoning?: ModelReasoning) => Promise<unknown> | unknown) | undefined;
  onSendMessage: (payload: ChatSendPayload) => boolean | Promise<boolean>;
  onRemoveQueuedTask?: ((id: string) => void) | undefined;
  onStopRunningTask?: (() => void) | undefined;
  onUploadAttachments?: UploadAttachments | undefined;
  defaultPlanModeEnabled?: boolean;
  planModeAllowed?: boolean;
  resolvedMentionParticipants?: readonly MentionParticipant[];
  resolvedSlashParticipants?: readonly MentionParticipant[];
  sendDisabledReason?: string | undefined;
  showMentionShortcut?: boolean;
  variant?: 'default' | 'workspace';
  /** With a loader, "@" references workspace data instead of people and agents. */
  onLoadDataMentionGroup?: LoadDataMentionGroup | undefined;
  dataMentionCacheScopeKey?: string | undefined;
}

export interface ComposerHandle {
  addFiles: (files: File[]) => void;
  focus: () => void;
  element: HTMLElement | null;
}

const EMPTY: readonly MentionParticipant[] = [];
const MIN_HEIGHT = { default: 72, workspace: 40 };
const MAX_HEIGHT = 180;
// The toolbar's controls keep their props while the text changes: they skip the render of every key.
const ToolbarMenu = memo(ActionMenu);
const PermissionSelect = memo(ApprovalModeSelect);
const ModelSelect = memo(ModelIntelligenceSelect);
const SIZES_TO_CONTENT = typeof CSS !== 'undefined' && typeof CSS.supports === 'function' && CSS.supports('field-sizing', 'content');

function isPromise<T>(value: unknown): value is Promise<T> {
  return typeof (value as Promise<T> | undefined)?.then === 'function';
}

/**
 * The message form: text with "@" and "/" mentions, files, model and permission, plan mode, send/queue/stop.
 * Memoised: the page re-renders for every change of its list, which the form does not show.
 */
export const Composer = memo(forwardRef<ComposerHandle, ComposerProps>(function Composer(props, ref) {
  const { t } = useTranslation('chat');
  const variant = props.variant ?? 'default';
  const input = useRef<HTMLTextAreaElement>(null);
  const root = useRef<HTMLFormElement>(null);
  const [text, setText] = useState(() => props.composerDraft?.read() ?? '');
  const [caret, setCaret] = useState<number | null>(null);
  const [activeIndex, setActiveIndex] = useState(0);
  const [dismissedAt, setDismissedAt] = useState<number | null>(null);
  const [submitting, setSubmitting] = useState(false);
  const submittingRef = useRef(false);
  const composing = useRef(false);
  const lastTypedAt = useRef<number | undefined>(undefined);
  const handedOver = useRef<InitialDraftMessage | undefined>(undefined);
  const listId = useId();
  const planAllowed = (props.planModeAllowed ?? false) && (props.interactionMode ?? 'single-agent') === 'single-agent' && !props.composerConfigurationReadOnly;
  const [plan, setPlan] = useState({ key: `${props.planModeScopeKey ?? ''}\u0000${props.planModeResetKey ?? ''}\u0000${String(props.defaultPlanModeEnabled ?? false)}`, on: props.defaultPlanModeEnabled ?? false });
  const planKey = `${props.planModeScopeKey ?? ''}\u0000${props.planModeResetKey ?? ''}\u0000${String(props.defaultPlanModeEnabled ?? false)}`;
  const planOn = planAllowed && (plan.key === planKey ? plan.on : (props.defaultPlanModeEnabled ?? false));
  const files = useComposerAttachments({ onUploadAttachments: props.onUploadAttachments, deferUpload: props.deferAttachmentUpload ?? false });
  const approval = useOptimisticChoice<ApprovalMode>(props.approvalMode ?? 'default', props.approvalModeScopeKey, props.onApprovalModeChange);
  const model = useOptimisticChoice<ModelIntelligence>(props.defaultModelIntelligence ?? 'auto', props.modelIntelligenceScopeKey, props.onModelIntelligenceChange);

  const slash = props.resolvedSlashParticipants ?? EMPTY;
  const mentions = props.resolvedMentionParticipants ?? EMPTY;
  const dataLoader = props.onLoadDataMentionGroup;
  const data = useDataMentionGroups(props.dataMentionCacheScopeKey, dataLoader);
  const dataItems = useMemo(() => (dataLoader ? Object.values(data.groups).flatMap((group) => group.items) : undefined), [dataLoader, data.groups]);
  const showMentions = props.showMentionShortcut ?? (props.interactionMode === 'collaboration' || dataLoader !== undefined);
  const vocabulary = useMemo(() => buildMentionVocabulary({ slashParticipants: slash, mentionParticipants: mentions, dataItems, showMentions }), [slash, mentions, dataItems, showMentions]);
  const tokens = useMemo(() => (/[@/]/.test(text) ? scanMentionTokens(text, vocabulary) : []), [text, vocabulary]);
  const trigger = caret === null ? null : detectMentionTrigger(text, caret);
  const groups = useMemo((): SuggestionGroup[] => {
    if (!trigger || dismissedAt === trigger.start) return [];
    if (trigger.trigger === '/') {
      const items = slash.filter((participant) => participant.type === 'skill' && participantMatches(participant, trigger.query));
      return items.length > 0 ? [{ key: 'mentionSkillsGroup', items }] : [];
    }
    if (!showMentions || dataLoader) return [];
    const agents = mentions.filter((participant) => participant.type === 'skill' && participantMatches(participant, trigger.query));
    const users = mentions.filter((participant) => participant.type === 'member' && participantMatches(participant, trigger.query));
    return [
      ...(agents.length > 0 ? [{ key: 'mentionAgentsGroup' as const, items: agents }] : []),
      ...(users.length > 0 ? [{ key: 'mentionUsersGroup' as const, items: users }] : []),
    ];
  }, [trigger, dismissedAt, slash, mentions, showMentions, dataLoader]);
  const suggestionCount = groups.reduce((sum, group) => sum + group.items.length, 0);
  const dataOpen = Boolean(dataLoader && trigger?.trigger === '@' && dismissedAt !== trigger.start);
  const suggestionsOpen = suggestionCount > 0 || dataOpen;
  const { loadAll } = data;
  useEffect(() => {
    if (dataOpen) loadAll();
  }, [dataOpen, loadAll]);

  const uploading = files.attachments.some((entry) => entry.status === 'uploading' || entry.status === 'pending');
  const uploadFailed = files.attachments.some((entry) => entry.status === 'failed');
  const deferred = props.deferAttachmentUpload ?? false;
  const hasContent = text.trim() !== '' || files.attachments.length > 0;
  const busy = submitting || approval.changing || model.changing;
  const mode = sendButtonMode({
    isTaskRunning: props.isTaskRunning ?? false,
    canStop: props.onStopRunningTask !== undefined,
    allowQueuedMessages: props.allowQueuedMessages ?? true,
    hasContent,
    clearDraftOnSubmit: props.clearDraftOnSubmit ?? false,
  });
  const uploadsOk = deferred ? true : !(uploading && !deferred) && !uploadFailed && (files.attachments.length === 0 || props.onUploadAttachments !== undefined);
  const canSend = !props.disabled && !props.sendDisabledReason && uploadsOk && !busy && hasContent;
  const canStop = !props.disabled && !uploading && (!props.sendDisabledReason || !(props.allowQueuedMessages ?? true));
  const buttonEnabled = mode === 'stop' ? canStop : canSend;

  const writeText = useCallback(
    (next: string, nextCaret?: number) => {
      setText(next);
      props.composerDraft?.write(next);
      if (nextCaret !== undefined) {
        setCaret(nextCaret);
        requestAnimationFrame(() => input.current?.setSelectionRange(nextCaret, nextCaret));
      }
    },
    [props.composerDraft],
  );

  useImperativeHandle(ref, () => ({ addFiles: (list) => files.addFiles(list), focus: () => input.current?.focus(), element: root.current }), [files]);

  // A focus request focuses once per key, keeping the caret.
  useEffect(() => {
    if (props.composerFocusRequestKey === undefined || props.disabled) return;
    input.current?.focus({ preventScroll: true });
  }, [props.composerFocusRequestKey, props.disabled]);

  // The input grows with its text up to a limit, then scrolls. Where the engine sizes the field
  // to its content, the style sheet does it: measuring here would force a layout of the whole
  // page on every key, streaming answers included.
  useEffect(() => {
    const element = input.current;
    if (!element || SIZES_TO_CONTENT) return;
    element.style.height = 'auto';
    element.style.height = `${Math.min(MAX_HEIGHT, Math.max(MIN_HEIGHT[variant], element.scrollHeight))}px`;
  }, [text, variant]);

  const submit = useCallback(async () => {
    if (mode === 'stop') {
      if (canStop) props.onStopRunningTask?.();
      return;
    }
    if (!files.recheck()) return;
    const value = input.current?.value ?? text;
    if (value.trim() === '' && files.attachments.some((entry) => entry.type !== 'image')) {
      toast.error(t('composer.attachmentTextRequired'));
      return;
    }
    if (!canSend || submittingRef.current) return;
    const payload = buildComposerPayload({
      text: value,
      tokens: scanMentionTokens(value, vocabulary),
      attachments: files.attachments.flatMap((entry) => (entry.uploadedAttachment ? [entry.uploadedAttachment] : [])),
      ...(deferred ? { attachmentFiles: files.attachments.map((entry) => entry.file), pendingAttachments: files.pending() } : {}),
      planMode: planOn,
      modelIntelligence: model.value,
      reasoning: props.modelConfiguration?.reasoning,
      withModelConfig: props.modelConfiguration !== undefined,
      handedOver: handedOver.current,
    });
    const rollback = props.composerDraft?.beginSubmission();
    const selection = input.current?.selectionStart ?? value.length;
    const clearNow = deferred || (props.clearDraftOnSubmit ?? false);
    if (clearNow) setText('');
    submittingRef.current = true;
    setSubmitting(true);
    let accepted = false;
    try {
      const answer = props.onSendMessage(payload);
      accepted = isPromise<boolean>(answer) ? await answer : answer;
    } catch {
      accepted = false;
    } finally {
      submittingRef.current = false;
      setSubmitting(false);
    }
    if (!accepted) {
      // Nothing typed is lost: the text, its mentions and the files stay for another try.
      rollback?.();
      setText(value);
      requestAnimationFrame(() => input.current?.setSelectionRange(selection, selection));
      return;
    }
    handedOver.current = undefined;
    setPlan({ key: planKey, on: false });
    // Deferred files travel with the message, whose local copy still shows their previews.
    files.clear(deferred);
    writeText('');
  }, [mode, canStop, canSend, files, text, t, vocabulary, deferred, planOn, planKey, model.value, props, writeText]);

  // A prepared message is sent by itself once the composer can send it unchanged.
  const takeInitial = props.takeInitialDraftMessage;
  useEffect(() => {
    if (!takeInitial || props.disabled || props.sendDisabledReason || model.changing) return;
    const message = takeInitial();
    if (!message) return;
    handedOver.current = message;
    setText(message.text);
    queueMicrotask(() => {
      if ((input.current?.value ?? '') === message.text) void submit();
    });
  }, [takeInitial, props.disabled, props.sendDisabledReason, model.changing, submit]);

  const choose = useCallback(
    (participant: MentionParticipant) => {
      if (!trigger) return;
      const inserted = trigger.trigger === '/' ? `/${participant.mentionKey}` : `@${participant.name}`;
      const next = insertMention(text, trigger, inserted);
      writeText(next.text, next.caret);
      setActiveIndex(0);
    },
    [trigger, text, writeText],
  );

  const chooseData = useCallback(
    (item: DataMentionItem) => {
      if (!trigger) return;
      const next = insertMention(text, trigger, `@${item.name}`);
      writeText(next.text, next.caret);
    },
    [trigger, text, writeText],
  );

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    const isComposing = composing.current || event.nativeEvent.isComposing || event.keyCode === 229;
    if (dataOpen && !isComposing && event.key === 'Escape') {
      event.preventDefault();
      setDismissedAt(trigger?.start ?? null);
      return;
    }
    if (suggestionCount > 0 && !isComposing) {
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setActiveIndex((index) => (index + step + suggestionCount) % suggestionCount);
        return;
      }
      if (event.key === 'Enter' || event.key === 'Tab') {
        event.preventDefault();
        const flat = groups.flatMap((group) => group.items);
        const chosen = flat[Math.min(activeIndex, flat.length - 1)];
        if (chosen) choose(chosen);
        return;
      }
      if (event.key === 'Escape') {
        event.preventDefault();
        setDismissedAt(trigger?.start ?? null);
        return;
      }
    }
    const element = event.currentTarget;
    if ((event.key === 'Backspace' || event.key === 'Delete') && !isComposing && element.selectionStart === element.selectionEnd && tokens.length > 0) {
      const next = wholeTokenDelete(element.value, element.selectionStart, event.key, tokens);
      if (next) {
        event.preventDefault();
        writeText(next.text, next.caret);
        return;
      }
    }
    if (isSubmitKey({ key: event.key, shiftKey: event.shiftKey, metaKey: event.metaKey, ctrlKey: event.ctrlKey, altKey: event.altKey, isComposing, variant, lastTypedAt: lastTypedAt.current, now: performance.now() })) {
      event.preventDefault();
      void submit();
    }
  };

  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    if (props.disabled || !props.onUploadAttachments || props.suppressAttachments) return;
    const pasted = [...event.clipboardData.files].filter((file) => file.type.startsWith('image/') || file.type.startsWith('video/'));
    if (pasted.length === 0) return;
    event.preventDefault();
    files.addFiles(pasted);
  };

  const insertTrigger = () => {
    const element = input.current;
    if (!element) return;
    const at = element.selectionStart ?? text.length;
    if (trigger) {
      writeText(text.slice(0, trigger.start) + '@' + text.slice(trigger.end), trigger.start + 1);
    } else {
      const before = text.slice(0, at);
      const insert = before === '' || /\s$/.test(before) ? '@' : ' @';
      writeText(before + insert + text.slice(at), at + insert.length);
    }
    setDismissedAt(null);
    element.focus();
  };

  const filePicker = useRef<HTMLInputElement>(null);
  const attachmentsAllowed = !props.suppressAttachments && (props.onUploadAttachments !== undefined || deferred);
  const openCredentials = props.onOpenCredentials;
  const menuItems = useMemo(
    () => [
      ...(attachmentsAllowed ? [{ id: 'files', label: t('composer.attachmentMenuLocalFiles'), onSelect: () => filePicker.current?.click() }] : []),
      ...(openCredentials ? [{ id: 'credentials', label: t('credentials.title'), onSelect: () => openCredentials() }] : []),
      ...(planAllowed && !planOn ? [{ id: 'plan', label: t('composer.composerPlanModeMenuLabel'), onSelect: () => setPlan({ key: planKey, on: true }) }] : []),
    ],
    [attachmentsAllowed, openCredentials, planAllowed, planOn, planKey, t],
  );
  const permissionLabels = useMemo(
    () => ({
      defaultLabel: t('composer.composerPermissionDefault'),
      defaultDescription: t('composer.composerPermissionDefaultDescription'),
      fullAccessLabel: t('composer.composerPermissionFullAccess'),
      fullAccessDescription: t('composer.composerPermissionFullAccessDescription'),
    }),
    [t],
  );
  const buttonLabel = mode === 'stop' ? t('composer.composerStopAction') : mode === 'enqueue' ? t('composer.composerEnqueueAction') : t('composer.sendAction');
  const activeId = suggestionCount > 0 ? `${listId}-${Math.min(activeIndex, suggestionCount - 1)}` : undefined;

  return (
    <form
      ref={root}
      className={cx('collaboration-chat-panel__composer', `composer--${variant}`)}
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <ExecutionQueue entries={props.executionQueue ?? []} isTaskRunning={props.isTaskRunning ?? false} onRemove={props.onRemoveQueuedTask} />
      <AttachmentChips attachments={files.attachments} onRemove={files.remove} onRetry={files.retry} />
      <div className="composer__field">
        {suggestionCount > 0 && <MentionSuggestions id={listId} groups={groups} activeIndex={Math.min(activeIndex, suggestionCount - 1)} onChoose={choose} />}
        {dataOpen && suggestionCount === 0 && <DataMentionPopover id={listId} groups={data.groups} query={trigger?.query ?? ''} onLoad={data.load} onChoose={chooseData} />}
        <MentionHighlight text={text} tokens={tokens} inputRef={input} />
        <textarea
          ref={input}
          className="composer__input"
          value={text}
          rows={1}
          disabled={props.disabled}
          placeholder={props.composerPlaceholder ?? t('composer.composerPlaceholder')}
          aria-label={props.composerPlaceholder ?? t('composer.composerPlaceholder')}
          role="combobox"
          aria-expanded={suggestionsOpen}
          aria-controls={suggestionsOpen ? listId : undefined}
          aria-activedescendant={activeId}
          aria-autocomplete="list"
          onChange={(event) => {
            lastTypedAt.current = performance.now();
            writeText(event.target.value);
            setCaret(event.target.selectionStart);
            setActiveIndex(0);
          }}
          onSelect={(event) => setCaret(event.currentTarget.selectionStart === event.currentTarget.selectionEnd ? event.currentTarget.selectionStart : null)}
          onBlur={() => setCaret(null)}
          onCompositionStart={() => {
            composing.current = true;
          }}
          onCompositionEnd={() => {
            composing.current = false;
            lastTypedAt.current = performance.now();
          }}
          onKeyDown={onKeyDown}
          onPaste={onPaste}
        />
      </div>
      <div className="composer__toolbar">
        {menuItems.length > 0 && <ToolbarMenu items={menuItems} triggerLabel="+" triggerTitle={t('composer.attachmentShortcut')} triggerClassName="composer__plus" align="start" disabled={props.disabled} />}
        <input
          ref={filePicker}
          type="file"
          multiple
          hidden
          onChange={(event) => {
            files.addFiles([...(event.target.files ?? [])]);
            event.target.value = '';
          }}
        />
        {showMentions && (
          <button type="button" className="composer__shortcut" onClick={insertTrigger} disabled={props.disabled}>
            {t(variant === 'workspace' ? 'composer.dataMentionShortcut' : 'composer.mentionShortcut')}
          </button>
        )}
        {planOn && (
          <button type="button" className="composer__plan" aria-pressed title={t('composer.composerPlanModeActiveTitle')} onClick={() => setPlan({ key: planKey, on: false })}>
            {t('composer.composerPlanModeButton')}
          </button>
        )}
        <PermissionSelect
          className="composer__permission"
          aria-label={t('composer.composerPermissionLabel')}
          labels={permissionLabels}
          value={approval.value}
          disabled={props.composerConfigurationReadOnly || approval.changing || props.disabled}
          onValueChange={approval.change}
        />
        {props.modelConfiguration && (
          <ModelSelect
            value={model.value}
            options={props.modelConfiguration.options}
            source={props.modelConfiguration.source}
            reasoning={props.modelConfiguration.reasoning}
            onReasoningChange={props.modelConfiguration.onReasoningChange}
            unavailable={props.modelConfiguration.unavailable}
            onOpen={props.modelConfiguration.onOpen}
            readOnly={props.composerConfigurationReadOnly}
            disabled={model.changing || props.disabled}
            label={t('modelConfiguration.label')}
            onChange={model.change}
          />
        )}
        <span className="composer__spacer" />
        {variant === 'default' && <span className="composer__hint">{t('composer.composerShortcutHint')}</span>}
        <button
          type="submit"
          className={cx('composer__send', `composer__send--${mode}`)}
          disabled={!buttonEnabled}
          title={props.sendDisabledReason ?? buttonLabel}
          aria-label={buttonLabel}
          data-mode={mode}
        >
          {mode === 'stop' ? '■' : '↑'}
        </button>
      </div>
      {props.sendDisabledReason && <p className="composer__reason" role="status">{props.sendDisabledReason}</p>}
    </form>
  );
}));
