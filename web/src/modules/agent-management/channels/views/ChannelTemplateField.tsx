import { useTranslation } from 'react-i18next';
import { FormField, Input } from '../../../../ui';

/** DingTalk's approval-card template id, with the template the service expects to download. */
export function ChannelTemplateField({ value, disabled, onChange }: { value: string; disabled: boolean; onChange: (value: string) => void }) {
  const { t } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels' });
  return (
    <FormField label={t('permission.templateLabel')} hint={t('permission.templateDescription')}>
      <Input value={value} disabled={disabled} onChange={(e) => onChange(e.target.value)} />
      <a className="channel-form__link" href="/approval-card.json" download="approval-card.json">
        {t('permission.templateDownload')}
      </a>
    </FormField>
  );
}
