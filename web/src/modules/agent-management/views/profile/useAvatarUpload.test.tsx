// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { defaultAgentDraft, type AgentDraft } from '../../model/agentDraft';
import { useAvatarUpload, type AvatarUploader } from './useAvatarUpload';

let created: string[];
let revoked: string[];

const original = { create: URL.createObjectURL, revoke: URL.revokeObjectURL };
beforeEach(() => {
  created = [];
  revoked = [];
  URL.createObjectURL = () => {
    const url = `blob:preview-${created.length + 1}`;
    created.push(url);
    return url;
  };
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
});
afterEach(() => {
  URL.createObjectURL = original.create;
  URL.revokeObjectURL = original.revoke;
});

function setup(upload: AvatarUploader, onError = vi.fn()) {
  const start: AgentDraft = { ...defaultAgentDraft(), icon: 'agent-3' };
  const hook = renderHook(() => {
    const [draft, setDraft] = useState(start);
    return { draft, ...useAvatarUpload(draft, setDraft, upload, onError) };
  });
  return { ...hook, onError };
}

const file = (name: string) => new File(['x'], name, { type: 'image/png' });

describe('useAvatarUpload', () => {
  it('shows the preview at once, takes the uploaded address and revokes the preview', async () => {
    let finish: (value: { iconKey: string; iconUrl: string }) => void = () => {};
    const { result } = setup(() => new Promise((resolve) => (finish = resolve)));
    let done: Promise<void> = Promise.resolve();
    act(() => {
      done = result.current.choose(file('a.png'));
    });
    expect(result.current.draft).toMatchObject({ iconType: 'custom', url: 'blob:preview-1', iconKey: '' });
    expect(result.current.uploading).toBe(true);
    await act(async () => {
      finish({ iconKey: 'k1', iconUrl: 'https://cdn.test/a.png' });
      await done;
    });
    expect(result.current.draft).toMatchObject({ iconType: 'custom', url: 'https://cdn.test/a.png', iconKey: 'k1', avatarFile: null });
    expect(revoked).toEqual(['blob:preview-1']);
  });

  it('a failed upload restores the previous avatar, revokes the preview and reports it', async () => {
    const { result, onError } = setup(() => Promise.reject(new Error('upload failed')));
    await act(() => result.current.choose(file('a.png')));
    expect(result.current.draft).toMatchObject({ iconType: 'preset', icon: 'agent-3', url: '', avatarFile: null });
    expect(revoked).toEqual(['blob:preview-1']);
    expect(onError).toHaveBeenCalledTimes(1);
  });

  it('a preset chosen while uploading wins, and leaving the editor revokes what is left', async () => {
    let finish: (value: { iconKey: string; iconUrl: string }) => void = () => {};
    const { result, unmount } = setup(() => new Promise((resolve) => (finish = resolve)));
    let done: Promise<void> = Promise.resolve();
    act(() => {
      done = result.current.choose(file('a.png'));
    });
    act(() => result.current.choosePreset('agent-6'));
    await act(async () => {
      finish({ iconKey: 'k1', iconUrl: 'https://cdn.test/a.png' });
      await done;
    });
    expect(result.current.draft).toMatchObject({ iconType: 'preset', icon: 'agent-6', url: '' });
    act(() => {
      void result.current.choose(file('b.png'));
    });
    unmount();
    expect(revoked).toEqual(['blob:preview-1', 'blob:preview-2']);
  });
});
