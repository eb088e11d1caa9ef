export const IMAGE_MAX_BYTES = 5_242_880;
export const IMAGES_MAX_COUNT = 20;
export const IMAGES_TOTAL_MAX_BYTES = 20_971_520;
export const FILE_MAX_BYTES = 33_554_432;

export type AttachmentRefusal = 'attachmentEmpty' | 'attachmentImageTooLarge' | 'attachmentTooManyImages' | 'attachmentImagesTotalTooLarge' | 'attachmentTooLarge';

export interface SizedFile {
  size: number;
  type: string;
}

export const REFUSAL_VALUES: Record<AttachmentRefusal, Record<string, string | number>> = {
  attachmentEmpty: {},
  attachmentImageTooLarge: { size: '5 MiB' },
  attachmentTooManyImages: { count: IMAGES_MAX_COUNT },
  attachmentImagesTotalTooLarge: { size: '20 MiB' },
  attachmentTooLarge: { size: '32 MB' },
};

export function attachmentKindOf(type: string): 'image' | 'video' | 'file' {
  if (type.startsWith('image/')) return 'image';
  if (type.startsWith('video/')) return 'video';
  return 'file';
}

/**
 * Which new files may join those already in the composer, counting images over both; each kind
 * of refusal is reported once per batch.
 */
export function checkAttachmentLimits<F extends SizedFile>(existing: readonly SizedFile[], incoming: readonly F[]): { accepted: F[]; refusals: AttachmentRefusal[] } {
  const images = existing.filter((file) => attachmentKindOf(file.type) === 'image');
  let count = images.length;
  let total = images.reduce((sum, file) => sum + file.size, 0);
  const accepted: F[] = [];
  const refusals = new Set<AttachmentRefusal>();
  for (const file of incoming) {
    if (file.size <= 0) {
      refusals.add('attachmentEmpty');
      continue;
    }
    if (attachmentKindOf(file.type) === 'image') {
      if (file.size > IMAGE_MAX_BYTES) refusals.add('attachmentImageTooLarge');
      else if (count + 1 > IMAGES_MAX_COUNT) refusals.add('attachmentTooManyImages');
      else if (total + file.size > IMAGES_TOTAL_MAX_BYTES) refusals.add('attachmentImagesTotalTooLarge');
      else {
        count += 1;
        total += file.size;
        accepted.push(file);
      }
      continue;
    }
    if (file.size > FILE_MAX_BYTES) refusals.add('attachmentTooLarge');
    else accepted.push(file);
  }
  return { accepted, refusals: [...refusals] };
}
