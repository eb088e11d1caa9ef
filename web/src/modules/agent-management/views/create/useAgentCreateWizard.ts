import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { useSessionStore } from '../../../../session/sessionStore';
import { toast } from '../../../../ui';
import { loadAgentCreateCheck } from '../../api';
import { isAgentProfileWithinLimit, agentProfileErrorMessage } from '../../model/agentProfile';
import { getCurrentDeployment, type DeploymentType } from '../../model/deployment';
import { modelAccessErrors } from '../../model/install/installDocument';
import { DEFAULT_MODEL_ACCESS, type ModelAccessForm } from '../../model/install/modelAccess';
import {
  applySource,
  BLANK_SOURCE,
  buildCreateBody,
  createdAgentOf,
  creationFailureKind,
  creatorEntryOf,
  creatorOptionOf,
  unconfirmedNotice,
  type CreatedAgent,
  type WizardForm,
  type WizardPhase,
  type WizardSource,
} from '../../model/wizard/wizardRules';
import { useSingleFlight } from '../useSingleFlight';
import { createAgentRecord } from '../../wizardApi';
import { createBlockKey, useCreateCheck } from './useCreateCheck';

export const FAILURE_RETURN_MS = 2200;

export type SubmitState = { kind: 'idle' } | { kind: 'submitting' } | { kind: 'failure'; failure: 'network' | 'service' };

function modelAccessValid(value: ModelAccessForm): boolean {
  return value.mode === 'vorn' || Object.keys(modelAccessErrors(value)).length === 0;
}

/** Everything the wizard remembers between its phases, and the creation itself. */
export function useAgentCreateWizard() {
  const { t } = useLocale('agents');
  const workspace = useSessionStore((store) => store.currentWorkspaceUuid);
  const user = useSessionStore((store) => store.currentUser);
  const creator = useMemo(() => creatorOptionOf(user), [user]);
  const creatorEntry = creatorEntryOf(creator);
  const workspaceRef = useRef(workspace);

  const [phase, setPhase] = useState<WizardPhase>(1);
  const [backTarget, setBackTarget] = useState<1 | 2>(1);
  const [form, setForm] = useState<WizardForm>(() => applySource(BLANK_SOURCE, creatorEntry));
  const [modelAccess, setModelAccess] = useState<ModelAccessForm>({ ...DEFAULT_MODEL_ACCESS });
  const [initiator, setInitiator] = useState(false);
  const [autoUpdate, setAutoUpdate] = useState<boolean | null>(null);
  const [moreOpen, setMoreOpen] = useState(false);
  const [deployment, setDeployment] = useState<DeploymentType | 'unavailable' | null>(null);
  const [submit, setSubmit] = useState<SubmitState>({ kind: 'idle' });
  const [created, setCreated] = useState<CreatedAgent | null>(null);
  const [blockedKey, setBlockedKey] = useState<string | null>(null);
  const check = useCreateCheck(workspace);
  const single = useSingleFlight();
  const failTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  // The confirm settings belong to a workspace: another one starts them afresh.
  const [settingsWorkspace, setSettingsWorkspace] = useState(workspace);
  if (settingsWorkspace !== workspace) {
    setSettingsWorkspace(workspace);
    setModelAccess({ ...DEFAULT_MODEL_ACCESS });
    setInitiator(false);
    setMoreOpen(false);
    setAutoUpdate(null);
    setDeployment(null);
  }
  useEffect(() => {
    workspaceRef.current = workspace;
  }, [workspace]);
  useEffect(() => () => {
    if (failTimer.current) clearTimeout(failTimer.current);
  }, []);

  const apply = useCallback(
    (source: WizardSource, back: 1 | 2) => {
      setForm(applySource(source, creatorEntry));
      setBackTarget(back);
      setPhase(3);
    },
    [creatorEntry],
  );

  const toggleMore = () => {
    const opening = !moreOpen;
    setMoreOpen(opening);
    if (!opening || phase !== 4 || created) return;
    const asked = workspace;
    setDeployment(null);
    getCurrentDeployment().then(
      (kind) => workspaceRef.current === asked && setDeployment(kind),
      () => workspaceRef.current === asked && setDeployment('unavailable'),
    );
  };

  const blockKey = createBlockKey(check);
  const profileValid = isAgentProfileWithinLimit(form.notes);
  const canCreate = profileValid && modelAccessValid(modelAccess) && submit.kind === 'idle' && check.phase === 'done' && blockKey === null;

  const create = () =>
    single(async () => {
      if (submit.kind !== 'idle' || !profileValid || !modelAccessValid(modelAccess)) return;
      const start = workspaceRef.current;
      setSubmit({ kind: 'submitting' });
      const fresh = await loadAgentCreateCheck().then(
        (value) => ({ phase: 'done' as const, check: value }),
        () => ({ phase: 'failed' as const }),
      );
      if (workspaceRef.current !== start) return setSubmit({ kind: 'idle' });
      const blocked = createBlockKey(fresh);
      if (blocked) {
        setSubmit({ kind: 'idle' });
        setPhase(4);
        setBlockedKey(blocked);
        return;
      }
      const choices = { autoUpdate, initiatorPermission: initiator, modelAccess };
      try {
        const reply = await createAgentRecord(buildCreateBody(form, creatorEntry, choices), start ?? '');
        const agent = createdAgentOf(reply, start ?? '', choices);
        if (workspaceRef.current !== start) return setSubmit({ kind: 'idle' });
        setCreated(agent);
        setSubmit({ kind: 'idle' });
        const notice = unconfirmedNotice(agent);
        if (notice) toast.error(t(`creator.unconfirmed.${notice}`));
      } catch (error) {
        const profileMessage = agentProfileErrorMessage(error, t);
        if (profileMessage) {
          setSubmit({ kind: 'idle' });
          setPhase(3);
          toast.error(profileMessage);
          return;
        }
        setSubmit({ kind: 'failure', failure: creationFailureKind(error) });
        failTimer.current = setTimeout(() => {
          setSubmit({ kind: 'idle' });
          setPhase(4);
        }, FAILURE_RETURN_MS);
      }
    });

  return {
    phase,
    setPhase,
    backTarget,
    form,
    setForm,
    creator,
    creatorEntry,
    apply,
    forgetCreated: () => setCreated(null),
    modelAccess,
    setModelAccess,
    initiator,
    setInitiator,
    autoUpdate,
    setAutoUpdate,
    moreOpen,
    toggleMore,
    deployment,
    check,
    blockKey,
    canCreate,
    create,
    submit,
    created,
    confirmCreated: (next: CreatedAgent) => setCreated(next),
    blockedKey,
    closeBlocked: () => setBlockedKey(null),
  };
}

export type AgentCreateWizard = ReturnType<typeof useAgentCreateWizard>;
