import {
  apiSessionMessageTransport,
  buildSessionMessageBody,
  isAcceptedSendResult,
  roundTargetSkillId,
  type ApprovalMode,
  type ChatParticipant,
  type ChatSendPayload,
  type MessageAttachment,
  type SendMessageResult,
  type SessionMessageTransport,
} from '../../../../chat';

export const DEFAULT_DRAFT_KEY = 'draft:new-task';

export interface PendingDraftSubmission {
  acceptedQuestion: SendMessageResult;
  draftTaskKey: string;
  payload: ChatSendPayload;
  sessionUuid: string;
}

interface DraftState {
  sessionUuid?: string;
  creating?: Promise<string>;
  uploaded: Map<string, MessageAttachment>;
  pending?: PendingDraftSubmission;
}

/** What the draft road needs from the page and its host. */
export interface DraftRoadDeps {
  createSession: () => Promise<string>;
  setApprovalMode: (sessionUuid: string, mode: ApprovalMode) => Promise<unknown>;
  upload: (sessionUuid: string, file: File) => Promise<MessageAttachment>;
  loadParticipants: (sessionUuid: string) => Promise<ChatParticipant[]>;
  /** Workspace and user still those the draft began under. */
  scopeUnchanged: () => boolean;
  transport?: SessionMessageTransport;
}

export class DraftSendError extends Error {
  constructor(
    message: string,
    readonly stage: 'create' | 'permission' | 'upload' | 'send',
  ) {
    super(message);
  }
}

function fileIdentity(file: File): string {
  return JSON.stringify([file.name, file.size, file.lastModified, file.type]);
}

/**
 * The drafts of new tasks, per draft key: the session created for the first message (reused by
 * a retry), the files already uploaded to it, and the sent message waiting for the page to show
 * its session.
 */
export class DraftSubmissions {
  readonly #drafts = new Map<string, DraftState>();
  readonly #listeners = new Set<() => void>();

  /** Told when a draft starts sending, when its message starts waiting for its session to show, and when that is taken. */
  readonly subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  #state(key: string): DraftState {
    let state = this.#drafts.get(key);
    if (!state) {
      state = { uploaded: new Map() };
      this.#drafts.set(key, state);
    }
    return state;
  }

  isCreating(key: string): boolean {
    return this.#drafts.get(key)?.creating !== undefined;
  }

  /**
   * The draft's first message is not through yet: it is on its way, or it failed and waits to be
   * sent again (to the session already created for it). The page keeps showing the draft meanwhile,
   * even once its host shows the created session.
   */
  awaitsFirstSend(key: string): boolean {
    const state = this.#drafts.get(key);
    return state !== undefined && state.pending === undefined;
  }

  #notify(): void {
    for (const listener of [...this.#listeners]) listener();
  }

  /** Creates (once), uploads (each file once) and sends the draft's first message. */
  async send(key: string, payload: ChatSendPayload, approvalMode: ApprovalMode, deps: DraftRoadDeps): Promise<PendingDraftSubmission> {
    const known = this.#drafts.has(key);
    const state = this.#state(key);
    if (!known) this.#notify();
    let sessionUuid = state.sessionUuid;
    if (!sessionUuid) {
      const creating = state.creating ?? deps.createSession();
      state.creating = creating;
      try {
        sessionUuid = await creating;
      } catch (error) {
        throw new DraftSendError(error instanceof Error ? error.message : 'Unable to create workspace task session.', 'create');
      } finally {
        state.creating = undefined;
      }
      state.sessionUuid = sessionUuid;
      if (approvalMode === 'full_access') {
        try {
          await deps.setApprovalMode(sessionUuid, 'full_access');
        } catch {
          throw new DraftSendError('approval_mode_update_failed', 'permission');
        }
      }
    }
    const attachments = [...payload.attachments];
    for (const file of payload.attachmentFiles ?? []) {
      const identity = fileIdentity(file);
      let uploaded = state.uploaded.get(identity);
      if (!uploaded) {
        try {
          uploaded = await deps.upload(sessionUuid, file);
        } catch (error) {
          throw new DraftSendError(error instanceof Error ? error.message : '', 'upload');
        }
        state.uploaded.set(identity, uploaded);
      }
      attachments.push(uploaded);
    }
    if (!deps.scopeUnchanged()) throw new DraftSendError('Draft message session scope changed', 'send');
    const participants = await deps.loadParticipants(sessionUuid).catch(() => []);
    if (!deps.scopeUnchanged()) throw new DraftSendError('Draft message session scope changed', 'send');
    const { attachmentFiles: _files, pendingAttachments: _pending, ...rest } = payload;
    const sent: ChatSendPayload = { ...rest, attachments };
    const body = buildSessionMessageBody(sent, participants, roundTargetSkillId(sent, participants), { clientRequestId: `draft-${sessionUuid}` });
    let result: unknown;
    try {
      result = await (deps.transport ?? apiSessionMessageTransport).send(sessionUuid, body, { showErrorToast: false });
    } catch {
      throw new DraftSendError('Draft message was not accepted', 'send');
    }
    if (!isAcceptedSendResult(result)) throw new DraftSendError('Draft message was not accepted', 'send');
    const pending: PendingDraftSubmission = { acceptedQuestion: result, draftTaskKey: key, payload: sent, sessionUuid };
    state.pending = pending;
    this.#notify();
    return pending;
  }

  /** The sent message of the session the page now shows, handed out once. */
  takePending(sessionUuid: string): PendingDraftSubmission | undefined {
    for (const [key, state] of this.#drafts) {
      if (state.pending?.sessionUuid !== sessionUuid) continue;
      const pending = state.pending;
      this.#drafts.delete(key);
      this.#notify();
      return pending;
    }
    return undefined;
  }

  hasPending(sessionUuid: string): boolean {
    return [...this.#drafts.values()].some((state) => state.pending?.sessionUuid === sessionUuid);
  }
}

export const draftSubmissions = new DraftSubmissions();
