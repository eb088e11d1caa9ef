import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { MessageAttachment, PendingAttachment } from '../../../../chat';
import { toast } from '../../../../ui';
import { attachmentKindOf, checkAttachmentLimits, REFUSAL_VALUES, type AttachmentRefusal } from '../../model/composer/attachmentLimits';

export interface ComposerAttachment {
  id: string;
  file: File;
  type: 'image' | 'video' | 'file';
  previewUrl?: string;
  status: 'pending' | 'uploading' | 'uploaded' | 'failed';
  uploadedAttachment?: MessageAttachment;
  errorMessage?: string;
}

export type UploadAttachments = (files: File[]) => Promise<MessageAttachment[]>;

function newId(): string {
  return globalThis.crypto?.randomUUID?.() ?? `attachment-${Date.now()}-${Math.random().toString(36).slice(2)}`;
}

function release(attachment: ComposerAttachment): void {
  if (attachment.previewUrl) URL.revokeObjectURL(attachment.previewUrl);
}

/** The composer's files: limits on the way in, an upload each (unless deferred), previews released on the way out. */
export function useComposerAttachments(input: { onUploadAttachments?: UploadAttachments | undefined; deferUpload: boolean }) {
  const { t } = useTranslation('chat');
  const [attachments, setAttachments] = useState<ComposerAttachment[]>([]);
  const current = useRef(attachments);
  const uploadRef = useRef(input.onUploadAttachments);
  useLayoutEffect(() => {
    current.current = attachments;
    uploadRef.current = input.onUploadAttachments;
  });

  const patch = useCallback((id: string, change: Partial<ComposerAttachment>) => {
    setAttachments((list) => list.map((entry) => (entry.id === id ? { ...entry, ...change } : entry)));
  }, []);

  const upload = useCallback(
    (attachment: ComposerAttachment) => {
      const handler = uploadRef.current;
      if (!handler) return;
      patch(attachment.id, { status: 'uploading' });
      handler([attachment.file]).then(
        (uploaded) => {
          if (!current.current.some((entry) => entry.id === attachment.id)) return;
          if (uploaded.length !== 1 || !uploaded[0]) patch(attachment.id, { status: 'failed', errorMessage: t('composer.attachmentUploadIncomplete') });
          else patch(attachment.id, { status: 'uploaded', uploadedAttachment: uploaded[0] });
        },
        (error: unknown) => {
          const message = error instanceof Error && error.message ? error.message : t('composer.attachmentUploadFailed');
          patch(attachment.id, { status: 'failed', errorMessage: message });
        },
      );
    },
    [patch, t],
  );

  const refuse = useCallback((refusals: readonly AttachmentRefusal[]) => {
    for (const refusal of refusals) toast.error(t(`composer.${refusal}`, REFUSAL_VALUES[refusal]));
  }, [t]);

  const addFiles = useCallback(
    (files: readonly File[]) => {
      const { accepted, refusals } = checkAttachmentLimits(current.current.map((entry) => entry.file), files);
      refuse(refusals);
      if (accepted.length === 0) return;
      const added = accepted.map((file): ComposerAttachment => {
        const type = attachmentKindOf(file.type);
        return { id: newId(), file, type, status: 'pending', ...(type !== 'file' ? { previewUrl: URL.createObjectURL(file) } : {}) };
      });
      setAttachments((list) => [...list, ...added]);
      current.current = [...current.current, ...added];
      if (!input.deferUpload) added.forEach(upload);
    },
    [input.deferUpload, refuse, upload],
  );

  // Files waiting for a handler go up as soon as one is there.
  useEffect(() => {
    if (input.deferUpload || !input.onUploadAttachments) return;
    current.current.filter((entry) => entry.status === 'pending').forEach(upload);
  }, [input.deferUpload, input.onUploadAttachments, upload]);

  const remove = useCallback((id: string) => {
    setAttachments((list) => {
      const gone = list.find((entry) => entry.id === id);
      if (gone) release(gone);
      return list.filter((entry) => entry.id !== id);
    });
  }, []);

  const retry = useCallback((id: string) => {
    const attachment = current.current.find((entry) => entry.id === id);
    if (attachment) upload(attachment);
  }, [upload]);

  /** After a send: the previews now belong to the sent message's pending copies, or go. */
  const clear = useCallback((keepPreviews: boolean) => {
    setAttachments((list) => {
      if (!keepPreviews) list.forEach(release);
      return [];
    });
    current.current = [];
  }, []);

  /** Checks the files again before a send; false when any is refused. */
  const recheck = useCallback((): boolean => {
    const { accepted, refusals } = checkAttachmentLimits([], current.current.map((entry) => entry.file));
    refuse(refusals);
    return accepted.length === current.current.length;
  }, [refuse]);

  useEffect(() => () => current.current.forEach(release), []);

  const pending = (): PendingAttachment[] =>
    current.current.map((entry) => ({
      id: entry.id,
      name: entry.file.name,
      size: entry.file.size,
      type: entry.type,
      ...(entry.file.type ? { contentType: entry.file.type } : {}),
      ...(entry.previewUrl ? { previewUrl: entry.previewUrl } : {}),
    }));

  return { attachments, addFiles, remove, retry, clear, recheck, pending };
}
