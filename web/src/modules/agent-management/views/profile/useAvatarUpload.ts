import { useCallback, useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';

import type { AgentDraft } from '../../model/agentDraft';

export type AvatarUploader = (file: File) => Promise<{ iconKey: string; iconUrl: string }>;

/**
 * Shows a chosen image at once through a local preview, then uploads it. Only the file still
 * pending takes the uploaded address; a failure restores the previous avatar. Every preview
 * address is revoked once replaced, and all of them when the editor goes away.
 */
export function useAvatarUpload(
  draft: AgentDraft,
  setDraft: Dispatch<SetStateAction<AgentDraft>>,
  upload: AvatarUploader | undefined,
  onError: (() => void) | undefined,
) {
  const [uploading, setUploading] = useState(false);
  const pending = useRef<File | null>(null);
  const previews = useRef(new Set<string>());
  const draftRef = useRef(draft);
  useEffect(() => {
    draftRef.current = draft;
  });

  const revoke = useCallback((url: string) => {
    if (!previews.current.delete(url)) return;
    URL.revokeObjectURL(url);
  }, []);

  useEffect(() => {
    const open = previews.current;
    return () => {
      for (const url of open) URL.revokeObjectURL(url);
      open.clear();
    };
  }, []);

  const choose = useCallback(
    async (file: File) => {
      const { iconType, icon, url, iconKey, avatarFile } = draftRef.current;
      const previous = { iconType, icon, url, iconKey, avatarFile };
      const preview = URL.createObjectURL(file);
      previews.current.add(preview);
      revoke(url);
      pending.current = file;
      setDraft((current) => ({ ...current, iconType: 'custom', iconKey: '', url: preview, avatarFile: file }));
      if (!upload) return;
      setUploading(true);
      try {
        const result = await upload(file);
        if (pending.current === file) {
          setDraft((current) => ({ ...current, iconKey: result.iconKey, url: result.iconUrl, avatarFile: null }));
          revoke(preview);
        }
      } catch {
        if (pending.current === file) {
          setDraft((current) => ({ ...current, ...previous, url: previous.url === preview ? '' : previous.url }));
          revoke(preview);
          onError?.();
        }
      } finally {
        if (pending.current === file) pending.current = null;
        setUploading(false);
      }
    },
    [onError, revoke, setDraft, upload],
  );

  /** Choosing a preset drops any pending upload and its preview. */
  const choosePreset = useCallback(
    (icon: string) => {
      pending.current = null;
      revoke(draftRef.current.url);
      setDraft((current) => ({ ...current, iconType: 'preset', icon, url: '', iconKey: '', avatarFile: null }));
    },
    [revoke, setDraft],
  );

  return { uploading, choose, choosePreset };
}
