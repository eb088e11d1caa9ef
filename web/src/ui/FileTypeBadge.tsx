import { cx } from './cx';

/** The badge text of a file name: its extension, cut to four (small: three) characters. */
export function fileTypeLabel(fileName: string, fallbackLabel = 'FILE', size: 'md' | 'sm' = 'md'): string {
  const withoutQuery = fileName.split(/[?#]/, 1)[0] ?? '';
  const segment = withoutQuery.split(/[\\/]/).pop() ?? '';
  const dot = segment.lastIndexOf('.');
  const extension = dot > 0 ? segment.slice(dot + 1) : '';
  const label = (extension || fallbackLabel || 'FILE').slice(0, 4).toUpperCase();
  return size === 'sm' ? label.slice(0, 3).replace(/[-_]+$/, '') : label;
}

export function FileTypeBadge({
  fileName,
  fallbackLabel = 'FILE',
  size = 'md',
  className,
}: {
  fileName: string;
  fallbackLabel?: string;
  size?: 'md' | 'sm';
  className?: string;
}) {
  return (
    <span className={cx('ui-file-type-badge', `ui-file-type-badge--${size}`, className)} aria-hidden="true">
      {fileTypeLabel(fileName, fallbackLabel, size)}
    </span>
  );
}
