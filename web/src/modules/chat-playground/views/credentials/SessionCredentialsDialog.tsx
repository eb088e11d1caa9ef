import { useCallback, useEffect, useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { AlertDialog, Badge, Button, FormField, HelpIcon, Input, Modal, PasswordField, Skeleton } from '../../../../ui';
import { CredentialError, validateCredential, validateCredentialFileSize, zeroFill, type CredentialErrorReason, type CredentialInput } from '../../model/credentials/credentialValidation';
import {
  deleteSessionCredential,
  listSessionCredentials,
  saveSessionCredential,
  type CredentialScope,
  type ListedCredential,
} from '../../model/credentials/sessionCredentialsApi';
import './sessionCredentials.css';

export interface SessionCredentialsDialogProps {
  scope?: CredentialScope | undefined;
  prepareScope?: (() => Promise<CredentialScope>) | undefined;
  onClose: () => void;
  returnFocusElement?: HTMLElement | null;
  onDraftSaved?: (() => void) | undefined;
}

type Mode = { kind: 'list' } | { kind: 'add' } | { kind: 'replace'; name: string };
type ListState = { kind: 'loading' } | { kind: 'failed'; reason: CredentialErrorReason } | { kind: 'ready'; rows: ListedCredential[] };

function reasonOf(error: unknown): CredentialErrorReason {
  return error instanceof CredentialError ? error.reason : 'unconfirmed';
}

const FIELD_REASONS: ReadonlySet<CredentialErrorReason> = new Set(['empty', 'size', 'nul']);

/**
 * Secrets for one session. Values never enter React state: the text lives in its input and a
 * picked file in one buffer, zero-filled on every way out.
 */
export function SessionCredentialsDialog({ scope, prepareScope, onClose, returnFocusElement, onDraftSaved }: SessionCredentialsDialogProps) {
  const { t } = useTranslation('chat');
  const [mode, setMode] = useState<Mode>(scope ? { kind: 'list' } : { kind: 'add' });
  const [list, setList] = useState<ListState>({ kind: 'loading' });
  const [notice, setNotice] = useState<string | undefined>();
  const [name, setName] = useState('');
  const [hasText, setHasText] = useState(false);
  const [file, setFile] = useState<{ name: string; size: number } | undefined>();
  const [reading, setReading] = useState(false);
  const [busy, setBusy] = useState(false);
  const [fieldError, setFieldError] = useState<CredentialErrorReason | undefined>();
  const [blockError, setBlockError] = useState<CredentialErrorReason | undefined>();
  const [confirmReplace, setConfirmReplace] = useState<ListedCredential | undefined>();
  const [confirmDelete, setConfirmDelete] = useState<string | undefined>();
  const [deleting, setDeleting] = useState(false);
  const [deleteError, setDeleteError] = useState<CredentialErrorReason | undefined>();
  const nameId = useId();
  const valueId = useId();
  const valueRef = useRef<HTMLInputElement | null>(null);
  const fileInputRef = useRef<HTMLInputElement | null>(null);
  const bytesRef = useRef<Uint8Array | undefined>(undefined);
  const pickRef = useRef(0);
  const closedRef = useRef(false);
  const resolvedScope = useRef<CredentialScope | undefined>(scope);
  const controllers = useRef(new Set<AbortController>());
  const replaceConfirmed = useRef(false);

  const track = () => {
    const controller = new AbortController();
    controllers.current.add(controller);
    return controller;
  };
  const untrack = (controller: AbortController) => controllers.current.delete(controller);

  const clearInputs = useCallback(() => {
    zeroFill(bytesRef.current);
    bytesRef.current = undefined;
    pickRef.current += 1;
    if (valueRef.current) valueRef.current.value = '';
    if (fileInputRef.current) fileInputRef.current.value = '';
    setHasText(false);
    setFile(undefined);
    setReading(false);
  }, []);

  useEffect(
    () => () => {
      closedRef.current = true;
      for (const controller of controllers.current) controller.abort();
      controllers.current.clear();
      zeroFill(bytesRef.current);
      bytesRef.current = undefined;
      if (valueRef.current) valueRef.current.value = '';
    },
    [],
  );

  const listController = useRef<AbortController | null>(null);
  const reload = useCallback(() => {
    const current = resolvedScope.current;
    if (!current) return;
    listController.current?.abort();
    const controller = track();
    listController.current = controller;
    setList({ kind: 'loading' });
    listSessionCredentials(current, controller.signal).then(
      (rows) => {
        untrack(controller);
        if (!controller.signal.aborted && !closedRef.current) setList({ kind: 'ready', rows });
      },
      (error: unknown) => {
        untrack(controller);
        if (!controller.signal.aborted && !closedRef.current) setList({ kind: 'failed', reason: reasonOf(error) });
      },
    );
  }, []);

  useEffect(() => {
    if (scope) reload();
  }, [scope, reload]);

  const onPickFile = (picked: File | undefined) => {
    if (!picked) return;
    const invalid = validateCredentialFileSize(picked.size);
    if (invalid) {
      setFieldError(invalid);
      if (fileInputRef.current) fileInputRef.current.value = '';
      return;
    }
    const pick = ++pickRef.current;
    setReading(true);
    setFieldError(undefined);
    picked.arrayBuffer().then(
      (buffer) => {
        const bytes = new Uint8Array(buffer);
        if (pick !== pickRef.current || closedRef.current) {
          zeroFill(bytes);
          return;
        }
        zeroFill(bytesRef.current);
        bytesRef.current = bytes;
        if (valueRef.current) valueRef.current.value = '';
        setHasText(false);
        setFile({ name: picked.name, size: picked.size });
        setReading(false);
      },
      () => {
        if (pick !== pickRef.current) return;
        setReading(false);
        setBlockError('invalid');
      },
    );
  };

  const submit = async () => {
    if (busy || reading || closedRef.current) return;
    const trimmed = mode.kind === 'replace' ? mode.name : name.trim();
    const bytes = bytesRef.current;
    const credential: CredentialInput = bytes ? { name: trimmed, kind: 'file', bytes } : { name: trimmed, kind: 'text', value: valueRef.current?.value ?? '' };
    const invalid = validateCredential(credential);
    if (invalid) {
      setFieldError(invalid);
      return;
    }
    setBusy(true);
    setBlockError(undefined);
    const controller = track();
    try {
      if (!resolvedScope.current && prepareScope) {
        try {
          resolvedScope.current = await prepareScope();
        } catch {
          throw new CredentialError('create');
        }
      }
      const target = resolvedScope.current;
      if (!target) throw new CredentialError('permission');
      let replaced = mode.kind === 'replace';
      if (!replaceConfirmed.current) {
        const rows = await listSessionCredentials(target, controller.signal);
        const existing = rows.find((row) => row.name === trimmed);
        if (mode.kind === 'replace' && !existing) throw new CredentialError('missing');
        if (existing && mode.kind === 'add') {
          setConfirmReplace(existing);
          return;
        }
      } else replaced = true;
      await saveSessionCredential(target, credential, controller.signal);
      if (closedRef.current) return;
      replaceConfirmed.current = false;
      clearInputs();
      setName('');
      if (onDraftSaved) {
        onDraftSaved();
        return;
      }
      setNotice(`${t(replaced ? 'credentials.replaced' : 'credentials.added')} · ${t('credentials.received')}`);
      setMode({ kind: 'list' });
      reload();
    } catch (error) {
      if (!controller.signal.aborted && !closedRef.current) setBlockError(reasonOf(error));
    } finally {
      untrack(controller);
      if (!closedRef.current) setBusy(false);
    }
  };

  const runDelete = async (target: string) => {
    const current = resolvedScope.current;
    if (!current) return;
    setDeleting(true);
    setDeleteError(undefined);
    const controller = track();
    try {
      await deleteSessionCredential(current, target, controller.signal);
      if (closedRef.current) return;
      setConfirmDelete(undefined);
      setNotice(t('credentials.deleted'));
      reload();
    } catch (error) {
      if (!closedRef.current) setDeleteError(reasonOf(error));
    } finally {
      untrack(controller);
      if (!closedRef.current) setDeleting(false);
    }
  };

  const backToList = () => {
    clearInputs();
    setName('');
    setFieldError(undefined);
    setBlockError(undefined);
    replaceConfirmed.current = false;
    if (prepareScope && !scope) onClose();
    else setMode({ kind: 'list' });
  };

  const editing = mode.kind !== 'list';
  const nameBlank = (mode.kind === 'replace' ? mode.name : name).trim() === '';
  const submitDisabled = busy || reading || nameBlank || (!file && !hasText);
  const reasonText = (reason: CredentialErrorReason) => t(`credentials.errors.${reason}`);
  const footer = editing ? (
    <>
      <Button variant="cancel" disabled={busy} onClick={backToList}>
        {t(prepareScope && !scope ? 'credentials.cancel' : 'credentials.back')}
      </Button>
      <Button disabled={submitDisabled} onClick={() => void submit()}>
        {busy ? t('credentials.submitting') : t(mode.kind === 'replace' ? 'credentials.saveReplacement' : 'credentials.submit')}
      </Button>
    </>
  ) : undefined;

  return (
    <Modal
      open
      title={
        <span>
          {t('credentials.title')} <HelpIcon aria-label={t('credentials.usageTitle')} title={t('credentials.usageHint')} />
        </span>
      }
      description={t('credentials.description')}
      closeLabel={t('credentials.close')}
      onClose={onClose}
      returnFocusElement={returnFocusElement ?? null}
      className="ui-modal--config ui-modal--config-md session-credentials-modal"
      {...(footer ? { footer } : {})}
    >
      <div data-hq-privacy="hidden" tabIndex={-1} className="session-credentials-modal__panel">
        {mode.kind === 'list' ? (
          <>
            <div className="session-credentials-modal__toolbar">
              <strong>{t('credentials.listTitle')}</strong>
              <Button size="sm" disabled={list.kind !== 'ready'} onClick={() => setMode({ kind: 'add' })}>
                {t('credentials.add')}
              </Button>
            </div>
            {notice ? <p role="status">{notice}</p> : null}
            {list.kind === 'loading' ? (
              <div aria-label={t('credentials.loading')} role="status">
                {['45%', '32%', '38%'].map((width) => (
                  <Skeleton key={width} width={width} height={16} />
                ))}
              </div>
            ) : null}
            {list.kind === 'failed' ? (
              <div className="session-credentials-modal__empty" role="alert">
                <strong>{t('credentials.loadFailed')}</strong>
                <span>{list.reason === 'unconfirmed' ? t('credentials.loadUnconfirmed') : reasonText(list.reason)}</span>
                <Button size="sm" onClick={reload}>
                  {t('credentials.reload')}
                </Button>
              </div>
            ) : null}
            {list.kind === 'ready' && list.rows.length === 0 ? <p className="session-credentials-modal__empty">{t('credentials.emptyTitle')}</p> : null}
            {list.kind === 'ready' && list.rows.length > 0 ? (
              <ul className="session-credentials-modal__rows">
                {list.rows.map((row) => (
                  <li key={row.name}>
                    <code>{row.name}</code>
                    <Badge>{t(`credentials.kinds.${row.kind}`)}</Badge>
                    <Button size="sm" variant="ghost" aria-label={t('credentials.replaceNamed', { name: row.name })} onClick={() => setMode({ kind: 'replace', name: row.name })}>
                      {t('credentials.replace')}
                    </Button>
                    <Button size="sm" variant="ghost" aria-label={t('credentials.deleteNamed', { name: row.name })} onClick={() => setConfirmDelete(row.name)}>
                      {t('credentials.delete')}
                    </Button>
                  </li>
                ))}
              </ul>
            ) : null}
          </>
        ) : (
          <form
            className="session-credentials-modal__editor"
            onSubmit={(event) => {
              event.preventDefault();
              void submit();
            }}
            autoComplete="off"
          >
            <FormField htmlFor={nameId} label={t('credentials.name')} hint={mode.kind === 'replace' ? t('credentials.replaceHint') : t('credentials.nameHint')} error={fieldError === 'name' ? reasonText('name') : undefined}>
              <Input
                id={nameId}
                value={mode.kind === 'replace' ? mode.name : name}
                readOnly={mode.kind === 'replace' || busy}
                maxLength={128}
                spellCheck={false}
                autoComplete="off"
                placeholder={t('credentials.namePlaceholder')}
                onChange={(event) => {
                  setName(event.target.value);
                  if (fieldError === 'name') setFieldError(undefined);
                }}
              />
            </FormField>
            <FormField htmlFor={valueId} label={t('credentials.value')} hint={t('credentials.limit')} error={fieldError && FIELD_REASONS.has(fieldError) ? reasonText(fieldError) : undefined}>
              {file ? (
                <div className="session-credentials-modal__file">
                  <span>{t('credentials.fileDetails', { name: file.name, size: (file.size / 1024).toFixed(1) })}</span>
                  <Button size="sm" variant="ghost" disabled={busy} onClick={() => fileInputRef.current?.click()}>
                    {t('credentials.reselectFile')}
                  </Button>
                  <Button size="sm" variant="ghost" disabled={busy} onClick={clearInputs}>
                    {t('credentials.removeFile')}
                  </Button>
                </div>
              ) : (
                <PasswordField
                  id={valueId}
                  ref={valueRef}
                  name="credential-value"
                  autoComplete="new-password"
                  spellCheck={false}
                  disabled={busy}
                  showLabel={t('credentials.showValue')}
                  hideLabel={t('credentials.hideValue')}
                  onChange={(event) => {
                    setHasText(event.target.value.length > 0);
                    if (fieldError && FIELD_REASONS.has(fieldError)) setFieldError(undefined);
                  }}
                />
              )}
              <input ref={fileInputRef} type="file" hidden onChange={(event) => onPickFile(event.target.files?.[0])} />
              {!file ? (
                <Button size="sm" variant="secondary" disabled={busy} onClick={() => fileInputRef.current?.click()}>
                  {t('credentials.file')}
                </Button>
              ) : null}
              {reading ? <span role="status">{t('credentials.reading')}</span> : null}
            </FormField>
            {blockError ? (
              <div className="session-credentials-modal__error" role="alert">
                {blockError === 'create' ? (
                  <span>{t('credentials.createFailed')}</span>
                ) : (
                  <>
                    {blockError !== 'unconfirmed' ? <strong>{t(mode.kind === 'replace' ? 'credentials.replaceFailed' : 'credentials.addFailed')}</strong> : null}
                    <span>{reasonText(blockError)}</span>
                  </>
                )}
              </div>
            ) : null}
          </form>
        )}
      </div>
      <AlertDialog
        open={confirmReplace !== undefined}
        title={t('credentials.replaceConfirm')}
        description={confirmReplace ? t('credentials.confirmDescription', { name: confirmReplace.name, kind: t(`credentials.kinds.${confirmReplace.kind}`) }) : ''}
        confirmText={t('credentials.confirm')}
        cancelText={t('credentials.cancel')}
        onCancel={() => setConfirmReplace(undefined)}
        onConfirm={() => {
          setConfirmReplace(undefined);
          replaceConfirmed.current = true;
          setBusy(false);
          void submit();
        }}
      />
      <AlertDialog
        open={confirmDelete !== undefined}
        variant="danger"
        closeOnConfirm={false}
        title={t('credentials.deleteConfirm')}
        description={
          <>
            {t('credentials.deleteDescription', { name: confirmDelete ?? '' })}
            {deleteError ? (
              <span role="alert" className="session-credentials-modal__error">
                {deleteError !== 'unconfirmed' ? `${t('credentials.deleteFailed')} ` : ''}
                {reasonText(deleteError)}
              </span>
            ) : null}
          </>
        }
        confirmText={deleting ? t('credentials.deleting') : t('credentials.delete')}
        cancelText={t('credentials.cancel')}
        confirmDisabled={deleting}
        cancelDisabled={deleting}
        onCancel={() => {
          if (!deleting) setConfirmDelete(undefined);
        }}
        onConfirm={() => {
          if (confirmDelete) void runDelete(confirmDelete);
        }}
      />
    </Modal>
  );
}
