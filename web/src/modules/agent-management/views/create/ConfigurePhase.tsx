import { useState, type SetStateAction } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, toast } from '../../../../ui';
import { loadAccessSubjectOptions } from '../../api';
import type { AccessSubjectOption } from '../../model/accessSubjects';
import type { AgentDraft, AgentNotes } from '../../model/agentDraft';
import { canLeaveConfigure, type CreatorOption, type WizardForm } from '../../model/wizard/wizardRules';
import { isAgentNameTaken } from '../../wizardApi';
import { AgentProfileStep } from '../profile/AgentProfileStep';
import { ACCESS_SEARCH_DEBOUNCE_MS } from '../profile/useAccessSubjects';
import { uploadAvatar } from '../profile/useAgentProfileForm';
import { useDebouncedValue } from '../useDebouncedValue';
import { useKeyedRequest } from '../useKeyedRequest';

const AVATAR_TOAST_MS = 3000;
const NO_OPTIONS: AccessSubjectOption[] = [];

function applyAction<T>(next: SetStateAction<T>, current: T): T {
  return typeof next === 'function' ? (next as (value: T) => T)(current) : next;
}

/** Phase 3: the profile editor; "Next" checks that the name is free. */
export function ConfigurePhase({ form, setForm, creator, onBack, onNext }: { form: WizardForm; setForm: (update: (form: WizardForm) => WizardForm) => void; creator: CreatorOption | null; onBack: () => void; onNext: () => void }) {
  const { t } = useLocale('agents');
  const [search, setSearch] = useState('');
  const [checking, setChecking] = useState(false);
  const searchText = useDebouncedValue(search, ACCESS_SEARCH_DEBOUNCE_MS);
  const options = useKeyedRequest(`search:${searchText}`, () => loadAccessSubjectOptions({ searchText })).value ?? NO_OPTIONS;
  const fixed: AccessSubjectOption[] = creator ? [{ id: creator.id, kind: 'member', label: creator.label }] : NO_OPTIONS;

  const next = async () => {
    if (checking || !canLeaveConfigure(form)) return;
    setChecking(true);
    try {
      if (await isAgentNameTaken(form.name)) toast.error(t('creator.configure.nameTaken'));
      else onNext();
    } catch {
      toast.error(t('creator.configure.requestFailed'));
    } finally {
      setChecking(false);
    }
  };

  return (
    <section className="agent-create-configure">
      <AgentProfileStep
        mode="create"
        agentName={form.name}
        onAgentNameChange={(name) => setForm((current) => ({ ...current, name }))}
        canEditAgentName
        isAgentNameDisabled={checking}
        draft={form.draft}
        setDraft={(update: SetStateAction<AgentDraft>) => setForm((current) => ({ ...current, draft: applyAction(update, current.draft) }))}
        notes={form.notes}
        setNotes={(update: SetStateAction<AgentNotes>) => setForm((current) => ({ ...current, notes: applyAction(update, current.notes) }))}
        accessSubjectOptions={options}
        fixedAccessSubjectOptions={fixed}
        accessScopeSearchValue={search}
        onAccessScopeSearchChange={setSearch}
        onAvatarFileUpload={uploadAvatar}
        onAvatarUploadError={() => toast.warning(t('editor.avatarUploadFailedToast'), { duration: AVATAR_TOAST_MS })}
      />
      <div className="agent-create__footer">
        <p className="agent-create__hint">{t('creator.configure.hint')}</p>
        <Button variant="secondary" onClick={onBack}>
          {t('creator.configure.previous')}
        </Button>
        <Button disabled={checking || !canLeaveConfigure(form)} onClick={() => void next()}>
          {checking ? t('creator.configure.checking') : t('creator.configure.next')}
        </Button>
      </div>
    </section>
  );
}
