import { useState } from 'react';

import type { ParticipantAvatar } from '../../../../chat';
import { appConfig } from '../../../../config';
import { avatarGlyphName, avatarImageSrc, avatarInitials } from '../../model/identity/messageAvatar';
import { renderPresetIcon } from '../tool-calls/renderPresetIcon';

/**
 * An author's avatar in the message list: the uploaded image; when it fails or there is none, the
 * preset's glyph; else the initials of the name. Decorative: the author's name stands beside it.
 */
export function MessageAvatar({ avatar, name }: { avatar: ParticipantAvatar | undefined; name: string }) {
  const src = avatar?.type === 'custom' ? avatarImageSrc(avatar.imageUrl, appConfig.apiBaseUrl) : undefined;
  const [failed, setFailed] = useState<string | undefined>(undefined);
  const glyph = avatarGlyphName(avatar);
  let face;
  if (src && failed !== src) face = <img className="message-list__avatar-image" src={src} alt="" draggable={false} onError={() => setFailed(src)} />;
  else if (glyph) face = renderPresetIcon(glyph);
  else face = <span className="message-list__avatar-initials">{avatarInitials(name)}</span>;
  return (
    <span className="message-list__avatar" aria-hidden="true" data-avatar={src && failed !== src ? 'image' : glyph ? 'preset' : 'initials'}>
      {face}
    </span>
  );
}
