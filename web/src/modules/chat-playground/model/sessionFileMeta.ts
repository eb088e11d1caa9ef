type Translate = (key: string, values?: Record<string, unknown>) => string;

const KB = 1_024;
const MB = 1_048_576;
const GB = 1_073_741_824;

function number(value: number, decimals: number, locale: string): string {
  return new Intl.NumberFormat(locale, { maximumFractionDigits: decimals }).format(value);
}

/** Sizes as people read them: no decimal from ten units up, else at most one. */
export function formatFileSize(bytes: number | undefined, translate: Translate, locale: string): string | undefined {
  if (bytes === undefined || !Number.isFinite(bytes) || bytes < 0) return undefined;
  if (bytes < KB) return translate('files.sizeBytes', { value: number(bytes, 0, locale) });
  if (bytes < MB) return translate('files.sizeKilobytes', { value: number(bytes / KB, bytes >= 10_240 ? 0 : 1, locale) });
  if (bytes < GB) return translate('files.sizeMegabytes', { value: number(bytes / MB, bytes >= 10_485_760 ? 0 : 1, locale) });
  return translate('files.sizeGigabytes', { value: number(bytes / GB, 1, locale) });
}

function localDate(value: string | undefined): string | undefined {
  if (!value) return undefined;
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return undefined;
  const pad = (part: number) => String(part).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Size and date joined, whichever exists, else the fallback text. */
export function fileMetaLine(file: { size?: number | undefined; createdAt?: string | undefined }, translate: Translate, locale: string): string {
  const parts = [formatFileSize(file.size, translate, locale), localDate(file.createdAt)].filter((part): part is string => part !== undefined);
  return parts.length > 0 ? parts.join(' · ') : translate('files.metaFallback');
}
