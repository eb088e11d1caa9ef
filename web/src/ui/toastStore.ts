import type { ToastInput } from './toastModel';

// Lets code outside components (request sinks, stores) raise toasts through the one mounted
// provider. Before the provider mounts there is nowhere to show them, so they are dropped.

type Push = (input: ToastInput) => string;

let activePush: Push | null = null;

export function registerToastPush(push: Push | null): void {
  activePush = push;
}

export function pushGlobalToast(input: ToastInput): string | null {
  return activePush ? activePush(input) : null;
}

type ToneOptions = Omit<ToastInput, 'title' | 'tone'>;

export const toast = {
  show: (input: ToastInput) => pushGlobalToast(input),
  info: (title: ToastInput['title'], options: ToneOptions = {}) => pushGlobalToast({ ...options, title, tone: 'info' }),
  success: (title: ToastInput['title'], options: ToneOptions = {}) =>
    pushGlobalToast({ ...options, title, tone: 'success' }),
  warning: (title: ToastInput['title'], options: ToneOptions = {}) =>
    pushGlobalToast({ ...options, title, tone: 'warning' }),
  error: (title: ToastInput['title'], options: ToneOptions = {}) => pushGlobalToast({ ...options, title, tone: 'error' }),
};
