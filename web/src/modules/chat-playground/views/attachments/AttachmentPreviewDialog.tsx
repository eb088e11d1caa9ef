import { useLocale } from '../../../../i18n';
import { Button, Modal } from '../../../../ui';
import './attachmentPreview.css';

export interface AttachmentPreview {
  url: string;
  type: 'image' | 'video';
  name: string;
  blob: Blob;
}

/** An image or video attachment, shown large; images can be saved from here. */
export function AttachmentPreviewDialog({ preview, onClose, onDownload }: { preview: AttachmentPreview; onClose: () => void; onDownload: () => void }) {
  const { t } = useLocale('chat');
  const title = preview.type === 'image' ? t('chatPlan.imagePreviewTitle') : preview.name || t('messageList.attachmentVideoLabel');
  return (
    <Modal
      open
      title={title}
      closeLabel={t('files.close')}
      onClose={onClose}
      className="chat-attachment-preview"
      footer={
        preview.type === 'image' ? (
          <Button variant="secondary" onClick={onDownload}>
            {t('chatPlan.imagePreviewDownload')}
          </Button>
        ) : undefined
      }
    >
      {preview.type === 'image' ? (
        <img className="chat-attachment-preview__media" src={preview.url} alt={preview.name} />
      ) : (
        <video className="chat-attachment-preview__media" src={preview.url} controls aria-label={preview.name} />
      )}
    </Modal>
  );
}
