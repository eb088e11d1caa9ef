import { useCallback, useMemo, useState, type SetStateAction } from 'react';

import { uploadAgentAvatar } from '../../api';
import { defaultAgentDraft, type AgentDetail, type AgentDraft, type AgentNotes } from '../../model/agentDraft';
import { isAgentProfileWithinLimit } from '../../model/agentProfile';

export interface AgentProfileFormValue {
  draft: AgentDraft;
  name: string;
  notes: AgentNotes;
}

export function formValueOf(detail: AgentDetail): AgentProfileFormValue {
  return { draft: detail.draft, name: detail.displayName, notes: detail.notes };
}

// The pending upload file is no part of what counts as a change.
function comparable(value: AgentProfileFormValue): string {
  return JSON.stringify({ ...value, draft: { ...value.draft, avatarFile: null } });
}

/** The profile editor's form with its saved copy: dirty when they differ. */
export function useAgentProfileForm(initial: AgentProfileFormValue) {
  const [form, setForm] = useState(initial);
  const [saved, setSaved] = useState(initial);

  const setDraft = useCallback((next: SetStateAction<AgentDraft>) => setForm((current) => ({ ...current, draft: typeof next === 'function' ? next(current.draft) : next })), []);
  const setNotes = useCallback((next: SetStateAction<AgentNotes>) => setForm((current) => ({ ...current, notes: typeof next === 'function' ? next(current.notes) : next })), []);
  const setName = useCallback((name: string) => setForm((current) => ({ ...current, name })), []);
  const reset = useCallback((value: AgentProfileFormValue) => {
    setForm(value);
    setSaved(value);
  }, []);

  const dirty = useMemo(() => comparable(form) !== comparable(saved), [form, saved]);
  const withinLimit = isAgentProfileWithinLimit(form.notes);
  return { form, saved, setDraft, setNotes, setName, reset, restore: () => setForm(saved), dirty, withinLimit };
}

export const emptyProfileForm = (notes: AgentNotes): AgentProfileFormValue => ({ draft: defaultAgentDraft(), name: '', notes });

export const uploadAvatar = (file: File) => uploadAgentAvatar(file);
