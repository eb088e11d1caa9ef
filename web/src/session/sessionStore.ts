import { create } from 'zustand';

import type { CurrentUser } from './currentUser';

export type BootstrapStatus = 'idle' | 'loading' | 'ready' | 'redirecting' | 'error';
export type BootstrapErrorCode = 'missing_session' | 'request_failed';

export interface BootstrapErrorFeedback {
  titleKey: string;
  descriptionKey: string;
}

export interface SessionState {
  authToken: string | null;
  bootstrapStatus: BootstrapStatus;
  bootstrapErrorCode: BootstrapErrorCode | null;
  bootstrapErrorDetail: string | null;
  bootstrapErrorFeedback: BootstrapErrorFeedback | null;
  currentUser: CurrentUser | null;
  currentWorkspaceUuid: string | null;
}

export interface SessionActions {
  clearSession(): void;
  setAuthToken(authToken: string | null): void;
  startBootstrap(): void;
  finishBootstrap(result: { authToken: string; currentUser: CurrentUser; currentWorkspaceUuid: string }): void;
  startBootstrapRedirecting(): void;
  failBootstrap(code: BootstrapErrorCode, detail?: string | null, feedback?: BootstrapErrorFeedback | null): void;
}

export type SessionStore = SessionState & SessionActions;

const initialState: SessionState = {
  authToken: null,
  bootstrapStatus: 'idle',
  bootstrapErrorCode: null,
  bootstrapErrorDetail: null,
  bootstrapErrorFeedback: null,
  currentUser: null,
  currentWorkspaceUuid: null,
};

const noError = { bootstrapErrorCode: null, bootstrapErrorDetail: null, bootstrapErrorFeedback: null } as const;

export const useSessionStore = create<SessionStore>()((set) => ({
  ...initialState,
  clearSession: () => set({ ...initialState }),
  setAuthToken: (authToken) => set({ authToken }),
  startBootstrap: () =>
    set({ bootstrapStatus: 'loading', authToken: null, currentUser: null, currentWorkspaceUuid: null, ...noError }),
  finishBootstrap: ({ authToken, currentUser, currentWorkspaceUuid }) =>
    set({ bootstrapStatus: 'ready', authToken, currentUser, currentWorkspaceUuid, ...noError }),
  startBootstrapRedirecting: () =>
    set({ bootstrapStatus: 'redirecting', currentUser: null, currentWorkspaceUuid: null, ...noError }),
  failBootstrap: (code, detail = null, feedback = null) =>
    set({
      bootstrapStatus: 'error',
      bootstrapErrorCode: code,
      bootstrapErrorDetail: detail ?? null,
      bootstrapErrorFeedback: feedback ?? null,
      authToken: null,
      currentUser: null,
      currentWorkspaceUuid: null,
    }),
}));

export const sessionStore = {
  get: () => useSessionStore.getState(),
};
