import { useCallback, useEffect, useRef, useState } from 'react';

import { downloadSessionAttachment } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import { toast } from '../../../../ui';
import type { AttachmentAction } from '../message-list/MessageItem';
import { saveBlob } from '../playground/saveBlob';
import { AttachmentPreviewDialog, type AttachmentPreview } from './AttachmentPreviewDialog';
import { attachmentFileName } from './attachmentFileName';

/**
 * Opening and saving a message's attachments: images and videos open in a preview, other files are saved.
 * Only the newest open request counts, and a preview's object URL goes as soon as it is replaced or closed.
 */
export function useAttachmentPreview(sessionUuid: string) {
  const { t } = useLocale('chat');
  const [preview, setPreview] = useState<AttachmentPreview | undefined>();
  const request = useRef(0);
  const shownUrl = useRef<string | undefined>(undefined);
  const replace = useCallback((next: AttachmentPreview | undefined) => {
    if (shownUrl.current) URL.revokeObjectURL(shownUrl.current);
    shownUrl.current = next?.url;
    setPreview(next);
  }, []);
  useEffect(
    () => () => {
      request.current += 1;
      if (shownUrl.current) URL.revokeObjectURL(shownUrl.current);
    },
    [],
  );

  const onDownloadAttachment = useCallback(
    ({ attachment }: AttachmentAction) => {
      void downloadSessionAttachment({ attachment, sessionUuid, showErrorToast: false }).then(
        (file) => file && saveBlob(file.blob, attachmentFileName(attachment, t, file.fileName)),
        () => toast.error(t('messageList.attachmentDownloadFailed')),
      );
    },
    [sessionUuid, t],
  );

  const onOpenAttachment = useCallback(
    (action: AttachmentAction) => {
      const { attachment } = action;
      if (attachment.type === 'file') {
        onDownloadAttachment(action);
        return;
      }
      const current = ++request.current;
      void downloadSessionAttachment({ attachment, sessionUuid, showErrorToast: false }).then(
        (file) => {
          if (!file || current !== request.current) return;
          const name = attachmentFileName(attachment, t, file.fileName);
          replace({ url: URL.createObjectURL(file.blob), type: attachment.type === 'video' ? 'video' : 'image', name, blob: file.blob });
        },
        () => {
          if (current === request.current) toast.error(t('messageList.attachmentDownloadFailed'));
        },
      );
    },
    [sessionUuid, t, replace, onDownloadAttachment],
  );

  const close = useCallback(() => {
    request.current += 1;
    replace(undefined);
  }, [replace]);
  const dialog = preview ? <AttachmentPreviewDialog preview={preview} onClose={close} onDownload={() => saveBlob(preview.blob, preview.name)} /> : null;
  return { onOpenAttachment, onDownloadAttachment, dialog };
}
