import { cx } from '../../../../ui';
import { normalizePlatform } from '../model/channelPlatforms';

/** A platform's mark: its initials on the platform colour (drawn, so no remote image is loaded). */
export function ChannelPlatformBadge({ platform, name, large = false }: { platform: string; name: string; large?: boolean }) {
  const key = normalizePlatform(platform);
  const initials = ([...name.trim()].slice(0, 2).join('') || key.slice(0, 2)).toUpperCase();
  return (
    <span aria-hidden="true" className={cx('channel-platform-badge', `channel-platform-badge--${key || 'other'}`, large && 'channel-platform-badge--large')}>
      {initials}
    </span>
  );
}
