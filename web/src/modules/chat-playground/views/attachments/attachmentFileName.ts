import type { MessageAttachment } from '../../../../chat';

const FALLBACK_KEYS = { image: 'messageList.attachmentImageFallbackName', video: 'messageList.attachmentVideoLabel', file: 'messageList.attachmentFileFallbackName' } as const;

/** The name a saved or previewed attachment goes by: its own, else its kind ("Image", "Video", "File"). */
export function attachmentFileName(attachment: MessageAttachment, translate: (key: string) => string, downloadedName?: string): string {
  return downloadedName?.trim() || attachment.name?.trim() || translate(FALLBACK_KEYS[attachment.type]);
}
