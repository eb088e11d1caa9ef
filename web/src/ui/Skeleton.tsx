import { cx } from './cx';

export function Skeleton({
  height = 16,
  width = '100%',
  className,
}: {
  height?: number | string;
  width?: number | string;
  className?: string;
}) {
  // React writes the style prop through the CSSOM, which the desktop policy allows.
  return <span aria-hidden="true" className={cx('ui-skeleton', className)} style={{ height, width }} />;
}
