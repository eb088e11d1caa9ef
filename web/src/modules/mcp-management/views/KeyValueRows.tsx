import { useLocale } from '../../../i18n';
import { Button, Input } from '../../../ui';
import type { KeyValueRow } from '../model/formDraft';

export function KeyValueRows({
  label,
  rows,
  errors,
  showErrors,
  onChange,
}: {
  label: string;
  rows: KeyValueRow[];
  errors: Record<number, string>;
  showErrors: boolean;
  onChange: (rows: KeyValueRow[]) => void;
}) {
  const { t } = useLocale('mcp-management');
  const update = (index: number, patch: Partial<KeyValueRow>) => onChange(rows.map((row, i) => (i === index ? { ...row, ...patch } : row)));
  return (
    <fieldset className="mcp-form__rows">
      <legend className="mcp-form__label">{label}</legend>
      {rows.map((row, index) => (
        <div key={index} className="mcp-form__row">
          <Input aria-label={`${label} ${t('dialog.key')} ${index + 1}`} placeholder={t('dialog.key')} value={row.key} onChange={(event) => update(index, { key: event.target.value })} />
          <Input aria-label={`${label} ${t('dialog.value')} ${index + 1}`} placeholder={t('dialog.value')} value={row.value} onChange={(event) => update(index, { value: event.target.value })} />
          <Button variant="ghost" size="sm" aria-label={t('dialog.removeRow')} onClick={() => onChange(rows.filter((_, i) => i !== index))}>
            ×
          </Button>
          {showErrors && errors[index] && (
            <p className="mcp-form__error" role="alert">
              {t(errors[index])}
            </p>
          )}
        </div>
      ))}
      <Button variant="secondary" size="sm" onClick={() => onChange([...rows, { key: '', value: '' }])}>
        {t('dialog.addRow')}
      </Button>
    </fieldset>
  );
}
