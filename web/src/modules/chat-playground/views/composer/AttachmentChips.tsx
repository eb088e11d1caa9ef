import { useTranslation } from 'react-i18next';

import { cx } from '../../../../ui';
import type { ComposerAttachment } from './useComposerAttachments';

function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
}

/** The files about to go with the message, each with its state, retry and remove. */
export function AttachmentChips(props: { attachments: readonly ComposerAttachment[]; onRemove: (id: string) => void; onRetry: (id: string) => void }) {
  const { t } = useTranslation('chat');
  if (props.attachments.length === 0) return null;
  return (
    <ul className="composer-attachments" aria-label={t('composer.attachmentList')}>
      {props.attachments.map((entry) => (
        <li key={entry.id} className={cx('composer-attachment', `composer-attachment--${entry.status}`)} data-status={entry.status}>
          {entry.type === 'image' && entry.previewUrl ? <img className="composer-attachment__thumb" src={entry.previewUrl} alt="" /> : <span className="composer-attachment__badge">{entry.type}</span>}
          <span className="composer-attachment__name" title={entry.file.name}>
            {entry.file.name || t('composer.attachmentUnnamed')}
          </span>
          <span className="composer-attachment__size">{entry.status === 'uploading' ? t('composer.attachmentUploading') : sizeText(entry.file.size)}</span>
          {entry.status === 'failed' && (
            <>
              <span className="composer-attachment__error" role="alert">
                {entry.errorMessage ?? t('composer.attachmentUploadFailed')}
              </span>
              <button type="button" className="composer-attachment__retry" onClick={() => props.onRetry(entry.id)}>
                {t('composer.attachmentRetryAction')}
              </button>
            </>
          )}
          <button type="button" className="composer-attachment__remove" aria-label={t('composer.attachmentRemoveAction')} onClick={() => props.onRemove(entry.id)}>
            ×
          </button>
        </li>
      ))}
    </ul>
  );
}
