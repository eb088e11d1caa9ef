import { useState, type FormEvent } from 'react';

import { useLocale } from '../../../../i18n';
import { Badge, FormField, Input, PasswordField, Textarea } from '../../../../ui';
import { modelAccessErrors } from '../../model/install/installDocument';
import { firstErrorField, type ModelAccessField, type ModelAccessForm as FormValue } from '../../model/install/modelAccess';

export interface ModelAccessFormProps {
  value: FormValue;
  onChange: (value: FormValue) => void;
  formId: string;
  onValidSubmit: () => void;
  disabled?: boolean;
  showDescription?: boolean;
}

const REQUIRED: readonly ModelAccessField[] = ['endpoints', 'user', 'password', 'key', 'requestTimeout'];
const HINTS: Partial<Record<ModelAccessField, string>> = {
  endpoints: 'endpointsHint',
  key: 'keyHint',
  requestTimeout: 'timeoutHint',
  caPem: 'caHint',
};
const PEMS: readonly ModelAccessField[] = ['caPem', 'certPem', 'clientKeyPem'];

/** The custom model connection (etcd) of a self-hosted agent. Secrets stay masked and in memory only. */
export function ModelAccessForm({ value, onChange, formId, onValidSubmit, disabled = false, showDescription = true }: ModelAccessFormProps) {
  const { t } = useLocale('agents');
  const [touched, setTouched] = useState<ReadonlySet<ModelAccessField>>(new Set());
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const [tlsOpen, setTlsOpen] = useState(false);
  const [status, setStatus] = useState('');
  const errors = modelAccessErrors(value);
  const label = (field: ModelAccessField) => `${t(`workspace.modelAccess.fields.${field}`)}${REQUIRED.includes(field) ? ' *' : ''}`;
  const touch = (field: ModelAccessField) => setTouched((current) => new Set(current).add(field));
  const set = (field: ModelAccessField) => (text: string) => onChange({ ...value, [field]: text });
  const messageOf = (field: ModelAccessField) => {
    const code = errors[field];
    if (code && touched.has(field)) return { error: t(`workspace.modelAccess.errors.${code}`) };
    const hint = HINTS[field];
    return hint ? { hint: t(`workspace.modelAccess.${hint}`) } : {};
  };
  const id = (field: ModelAccessField) => `${formId}-${field}`;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (disabled) return;
    const first = firstErrorField(errors);
    if (!first) {
      setStatus('');
      onValidSubmit();
      return;
    }
    const fields = Object.keys(errors) as ModelAccessField[];
    setTouched((current) => new Set([...current, ...fields]));
    if (!['endpoints', 'user', 'password'].includes(first)) setAdvancedOpen(true);
    if (PEMS.includes(first)) setTlsOpen(true);
    requestAnimationFrame(() => document.getElementById(id(first))?.focus());
    setStatus(t('workspace.modelAccess.completeFields', { fields: fields.map((field) => t(`workspace.modelAccess.fields.${field}`)).join(', ') }));
  };

  if (value.mode !== 'byok') return <p className="agent-model-access__hint">{t('workspace.modelAccess.platformHint')}</p>;
  const pemFilled = PEMS.some((field) => value[field as 'caPem']);
  return (
    <form id={formId} noValidate aria-label={t('workspace.modelAccess.title')} className="agent-model-access__form" data-hq-privacy="mask" onSubmit={submit}>
      {showDescription && <p className="agent-model-access__hint">{t('workspace.modelAccess.byokDescription')}</p>}
      <FormField label={label('endpoints')} htmlFor={id('endpoints')} {...messageOf('endpoints')}>
        <Textarea id={id('endpoints')} rows={2} autoComplete="off" spellCheck={false} disabled={disabled} placeholder={'https://etcd-1.example.com:2379\nhttps://etcd-2.example.com:2379'} value={value.endpoints} onChange={(event) => set('endpoints')(event.target.value)} onBlur={() => touch('endpoints')} />
      </FormField>
      <div className="agent-model-access__pair">
        <FormField label={label('user')} htmlFor={id('user')} {...messageOf('user')}>
          <Input id={id('user')} autoComplete="off" disabled={disabled} value={value.user} onValueChange={set('user')} onBlur={() => touch('user')} />
        </FormField>
        <FormField label={label('password')} htmlFor={id('password')} {...messageOf('password')}>
          <PasswordField id={id('password')} autoComplete="new-password" disabled={disabled} showLabel={t('workspace.modelAccess.showPassword')} hideLabel={t('workspace.modelAccess.hidePassword')} value={value.password} onValueChange={set('password')} onBlur={() => touch('password')} />
        </FormField>
      </div>
      <details open={advancedOpen} onToggle={(event) => setAdvancedOpen(event.currentTarget.open)}>
        <summary>{t('workspace.modelAccess.advanced')}</summary>
        <div className="agent-model-access__pair">
          <FormField label={label('key')} htmlFor={id('key')} {...messageOf('key')}>
            <Input id={id('key')} autoComplete="off" disabled={disabled} value={value.key} onValueChange={set('key')} onBlur={() => touch('key')} />
          </FormField>
          <FormField label={label('requestTimeout')} htmlFor={id('requestTimeout')} {...messageOf('requestTimeout')}>
            <Input id={id('requestTimeout')} autoComplete="off" disabled={disabled} value={value.requestTimeout} onValueChange={set('requestTimeout')} onBlur={() => touch('requestTimeout')} />
          </FormField>
        </div>
        <details open={tlsOpen} onToggle={(event) => setTlsOpen(event.currentTarget.open)}>
          <summary>
            {t('workspace.modelAccess.tls')} {pemFilled && <Badge tone="accent">{t('workspace.modelAccess.filled')}</Badge>}
          </summary>
          {PEMS.map((field) => (
            <FormField key={field} label={label(field)} htmlFor={id(field)} {...messageOf(field)}>
              <Textarea id={id(field)} rows={4} autoComplete="off" spellCheck={false} disabled={disabled} value={value[field as 'caPem']} onChange={(event) => set(field)(event.target.value)} onBlur={() => touch(field)} />
            </FormField>
          ))}
          <p className="agent-model-access__hint">{t('workspace.modelAccess.clientPairHint')}</p>
        </details>
      </details>
      <p role="status" aria-live="polite" className="agent-model-access__status">
        {status}
      </p>
    </form>
  );
}
