import { readArray, readNumber, readRecord, readString, readTrimmed } from '../events/read';

export type AttachmentType = 'image' | 'video' | 'file';

export interface InternalAssetAttachment {
  kind: 'internal_asset';
  assetUuid: string;
  contentType?: string;
  name?: string;
  size?: number;
  type: AttachmentType;
}

export interface ExternalMediaAttachment {
  kind: 'external_media';
  channelUuid: string;
  key: string;
  platform: string;
  contentType?: string;
  name?: string;
  size?: number;
  sourceMessageId?: string;
  type: AttachmentType;
}

export type MessageAttachment = InternalAssetAttachment | ExternalMediaAttachment;

export interface PendingAttachment {
  contentType?: string;
  id: string;
  name: string;
  previewUrl?: string;
  size?: number;
  type: AttachmentType;
}

function attachmentType(value: unknown): AttachmentType | undefined {
  switch (value) {
    case 'image':
    case 'video':
    case 'file':
      return value;
    case 'audio':
    case 'sticker':
      return 'file';
    default:
      return undefined;
  }
}

function optionalFields(wire: Record<string, unknown>) {
  const contentType = readString(wire.content_type);
  const name = readString(wire.name);
  const size = readNumber(wire.size);
  return {
    ...(contentType !== undefined ? { contentType } : {}),
    ...(name !== undefined ? { name } : {}),
    ...(size !== undefined ? { size } : {}),
  };
}

export function parseMessageAttachment(value: unknown): MessageAttachment | undefined {
  const wire = readRecord(value);
  if (!wire) return undefined;
  const type = attachmentType(wire.type);
  if (!type) return undefined;
  if (wire.kind === 'internal_asset') {
    const assetUuid = readString(wire.asset_uuid);
    return assetUuid === undefined ? undefined : { kind: 'internal_asset', assetUuid, type, ...optionalFields(wire) };
  }
  if (wire.kind === 'external_media') {
    const channelUuid = readString(wire.channel_uuid);
    const key = readString(wire.key);
    const platform = readString(wire.platform);
    if (channelUuid === undefined || key === undefined || platform === undefined) return undefined;
    const sourceMessageId = readString(wire.source_message_id);
    return {
      kind: 'external_media',
      channelUuid,
      key,
      platform,
      type,
      ...optionalFields(wire),
      ...(sourceMessageId !== undefined ? { sourceMessageId } : {}),
    };
  }
  return undefined;
}

export function parseMessageAttachments(value: unknown): MessageAttachment[] {
  const list = readArray(value) ?? [];
  const out: MessageAttachment[] = [];
  for (const entry of list) {
    const attachment = parseMessageAttachment(entry);
    if (attachment) out.push(attachment);
  }
  return out;
}

/** Wire form of an attachment inside a message's metadata. */
export function attachmentToWire(attachment: MessageAttachment): Record<string, unknown> {
  if (attachment.kind === 'internal_asset') {
    return {
      asset_uuid: attachment.assetUuid,
      content_type: attachment.contentType,
      kind: 'internal_asset',
      name: attachment.name,
      size: attachment.size,
      type: attachment.type,
    };
  }
  return {
    channel_uuid: attachment.channelUuid,
    content_type: attachment.contentType,
    key: attachment.key,
    kind: 'external_media',
    name: attachment.name,
    platform: attachment.platform,
    size: attachment.size,
    source_message_id: attachment.sourceMessageId,
    type: attachment.type,
  };
}

/** The trimmed name, else the caller's text for images or other files. */
export function attachmentDisplayName(attachment: MessageAttachment, fallbacks: { image: string; file: string }): string {
  return readTrimmed(attachment.name) ?? (attachment.type === 'image' ? fallbacks.image : fallbacks.file);
}

/** File name of a "Content-Disposition" header: RFC 5987 form first, then quoted, then bare. */
export function fileNameFromContentDisposition(header: string | null | undefined): string | undefined {
  if (!header) return undefined;
  const extended = /filename\*\s*=\s*UTF-8''([^;]*)/i.exec(header);
  if (extended) {
    const raw = (extended[1] ?? '').trim();
    try {
      return decodeURIComponent(raw);
    } catch {
      return raw;
    }
  }
  const quoted = /filename\s*=\s*"([^"]*)"/i.exec(header);
  if (quoted) return quoted[1];
  const bare = /filename\s*=\s*([^;]*)/i.exec(header);
  const value = bare?.[1]?.trim();
  return value ? value : undefined;
}
