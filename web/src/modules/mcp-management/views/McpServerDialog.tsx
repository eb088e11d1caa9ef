import { useState } from 'react';

import { useLocale } from '../../../i18n';
import { Button, FormField, Input, Modal, SegmentedTabs, Select } from '../../../ui';
import { createMcpServer, MISSING_SERVER_IDENTIFIER, updateMcpServer } from '../api';
import { McpConfigError, parseMcpConfigForSave } from '../model/configParser';
import { isDraftValid, validateDraft } from '../model/formValidation';
import type { McpServerCard } from '../model/mcpServerCard';
import { isRemoteTransport, type McpTransport } from '../model/transport';
import { JsonEditor } from './JsonEditor';
import { KeyValueRows } from './KeyValueRows';
import { useMcpDialogState, type DialogTab } from './useMcpDialogState';

type Field = 'name' | 'command' | 'url' | 'env' | 'headers';

export function McpServerDialog({ server, onClose, onSaved }: { server: McpServerCard | null; onClose: () => void; onSaved: (card: McpServerCard, created: boolean) => void }) {
  const { t } = useLocale('mcp-management');
  const dialog = useMcpDialogState(server);
  const [touched, setTouched] = useState<Set<Field>>(() => new Set());
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const { draft } = dialog;
  const errors = validateDraft(draft);
  const remote = isRemoteTransport(draft.transport);
  const touch = (field: Field) => setTouched((current) => new Set(current).add(field));
  const shown = (field: Field) => touched.has(field);
  const canSave = !saving && (dialog.tab === 'form' ? isDraftValid(draft) : dialog.jsonText.trim() !== '');

  const save = async () => {
    if (!canSave) return;
    setSaveError(null);
    let parsed;
    try {
      parsed = parseMcpConfigForSave(dialog.jsonText);
    } catch (error) {
      setSaveError(error instanceof McpConfigError ? t(error.key) : t('parse.invalidJson'));
      return;
    }
    setSaving(true);
    try {
      const card = server ? await updateMcpServer(server.serverUuid, parsed.document, parsed.name) : await createMcpServer(parsed.document, parsed.name);
      onSaved(card, !server);
    } catch (error) {
      if (error instanceof Error && error.message === MISSING_SERVER_IDENTIFIER) setSaveError(t('dialog.missingIdentifier'));
      else setSaveError(error instanceof Error && error.message ? error.message : t('dialog.saveFailed'));
    } finally {
      setSaving(false);
    }
  };

  const transportOptions = (['stdio', 'http', 'sse'] as const).map((value) => ({ value, label: t(`transport.${value}`) }));
  return (
    <Modal
      open
      className="mcp-dialog"
      title={t(server ? 'dialog.editTitle' : 'dialog.addTitle')}
      closeLabel={t('dialog.cancel')}
      closeDisabled={saving}
      onClose={() => !saving && onClose()}
      cancelText={t('dialog.cancel')}
      cancelDisabled={saving}
      confirmText={saving ? t('dialog.saving') : t('dialog.save')}
      confirmDisabled={!canSave}
      onConfirm={() => void save()}
    >
      <p className="mcp-dialog__warning" role="note">
        <span className="pnh-iconfont-Safe" aria-hidden="true" /> {t('dialog.warning')}
      </p>
      <SegmentedTabs
        value={dialog.tab}
        onValueChange={(tab) => dialog.selectTab(tab as DialogTab)}
        items={[
          { key: 'form', label: t('dialog.formTab') },
          { key: 'json', label: t('dialog.jsonTab') },
        ]}
      />
      {dialog.notice && (
        <p className="mcp-dialog__notice" role="status">
          {t(`compatibility.${dialog.notice}`)}
        </p>
      )}
      {dialog.tab === 'json' ? (
        <JsonEditor label={t('dialog.jsonLabel')} value={dialog.jsonText} onChange={dialog.setJsonText} />
      ) : (
        <div className="mcp-form">
          <FormField label={t('dialog.name')} error={shown('name') && errors.name ? t(errors.name) : undefined}>
            <Input value={draft.name} onBlur={() => touch('name')} onChange={(event) => dialog.setDraft({ ...draft, name: event.target.value })} aria-label={t('dialog.name')} />
          </FormField>
          <FormField label={t('dialog.transport')}>
            <Select aria-label={t('dialog.transport')} value={draft.transport} options={transportOptions} onChange={(event) => dialog.setTransport(event.target.value as McpTransport)} />
          </FormField>
          {remote ? (
            <>
              <FormField label={t('dialog.url')} error={shown('url') && errors.url ? t(errors.url) : undefined}>
                <Input value={draft.url} onBlur={() => touch('url')} onChange={(event) => dialog.setDraft({ ...draft, url: event.target.value })} aria-label={t('dialog.url')} />
              </FormField>
              <KeyValueRows
                label={t('dialog.headers')}
                rows={draft.headers}
                errors={errors.headers}
                showErrors={shown('headers')}
                onChange={(headers) => {
                  touch('headers');
                  dialog.setDraft({ ...draft, headers });
                }}
              />
            </>
          ) : (
            <>
              <FormField label={t('dialog.command')} error={shown('command') && errors.command ? t(errors.command) : undefined}>
                <Input value={draft.command} onBlur={() => touch('command')} onChange={(event) => dialog.setDraft({ ...draft, command: event.target.value })} aria-label={t('dialog.command')} />
              </FormField>
              <fieldset className="mcp-form__rows">
                <legend className="mcp-form__label">{t('dialog.args')}</legend>
                {draft.args.map((arg, index) => (
                  <div key={index} className="mcp-form__row mcp-form__row--single">
                    <Input
                      aria-label={`${t('dialog.args')} ${index + 1}`}
                      value={arg}
                      onChange={(event) => dialog.setDraft({ ...draft, args: draft.args.map((a, i) => (i === index ? event.target.value : a)) })}
                    />
                    <Button variant="ghost" size="sm" aria-label={t('dialog.removeRow')} onClick={() => dialog.setDraft({ ...draft, args: draft.args.filter((_, i) => i !== index) })}>
                      ×
                    </Button>
                  </div>
                ))}
                <Button variant="secondary" size="sm" onClick={() => dialog.setDraft({ ...draft, args: [...draft.args, ''] })}>
                  {t('dialog.addArg')}
                </Button>
              </fieldset>
              <KeyValueRows
                label={t('dialog.env')}
                rows={draft.env}
                errors={errors.env}
                showErrors={shown('env')}
                onChange={(env) => {
                  touch('env');
                  dialog.setDraft({ ...draft, env });
                }}
              />
              <FormField label={t('dialog.cwd')}>
                <Input value={draft.cwd} onChange={(event) => dialog.setDraft({ ...draft, cwd: event.target.value })} aria-label={t('dialog.cwd')} />
              </FormField>
            </>
          )}
          <FormField label={t('dialog.packageName')}>
            <Input value={draft.packageName} onChange={(event) => dialog.setDraft({ ...draft, packageName: event.target.value })} aria-label={t('dialog.packageName')} />
          </FormField>
          <FormField label={t('dialog.timeout')}>
            <Input
              value={draft.timeout === null ? '' : String(draft.timeout)}
              aria-label={t('dialog.timeout')}
              onChange={(event) => {
                const text = event.target.value;
                const number = Number(text);
                dialog.setDraft({ ...draft, timeout: text.trim() === '' ? null : Number.isFinite(number) && /^\s*\d+(\.\d+)?\s*$/.test(text) ? number : text });
              }}
            />
          </FormField>
        </div>
      )}
      {saveError && (
        <p className="mcp-dialog__error" role="alert">
          {saveError}
        </p>
      )}
    </Modal>
  );
}
