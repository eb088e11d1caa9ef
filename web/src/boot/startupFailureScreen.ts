import { createInstance, type TFunction } from 'i18next';

import enUSStartupRecovery from '../i18n/locales/en-US/startup-recovery.json';
import zhCNStartupRecovery from '../i18n/locales/zh-CN/startup-recovery.json';
import { applyTheme } from '../theme/applyTheme';
import { resolveInitialTheme } from '../theme/themeStorage';
import { invokeShellCommand, hasDesktopShellBridge, startupDiagnostics, startupFailureMessage } from './startupReports';

// Built from plain elements: the component tree, the application's translations and
// appConfig may be exactly what failed.

export { enUSStartupRecovery, zhCNStartupRecovery };

let shown = false;

/** Only for tests: lets a fresh document show the screen again. */
export function resetStartupFailureForTests(): void {
  shown = false;
}

function screenLanguage(): 'en-US' | 'zh-CN' {
  const language = typeof navigator === 'undefined' ? '' : (navigator.language ?? '');
  return language.toLowerCase().startsWith('en') ? 'en-US' : 'zh-CN';
}

function createTranslator(language: 'en-US' | 'zh-CN'): TFunction {
  const instance = createInstance();
  void instance.init({
    resources: {
      'en-US': { 'startup-recovery': enUSStartupRecovery },
      'zh-CN': { 'startup-recovery': zhCNStartupRecovery },
    },
    lng: language,
    fallbackLng: 'zh-CN',
    ns: ['startup-recovery'],
    defaultNS: 'startup-recovery',
    interpolation: { escapeValue: false },
    initAsync: false,
    showSupportNotice: false,
  });
  return instance.getFixedT(language, 'startup-recovery');
}

function element<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  className: string,
  text?: string,
): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function actionButton(className: string, action: string, label: string): HTMLButtonElement {
  const button = element('button', className, label);
  button.type = 'button';
  button.dataset.action = action;
  return button;
}

export function showStartupFailure(value: unknown): void {
  if (shown) return;
  shown = true;

  void invokeShellCommand('report_frontend_startup_failed', { message: startupFailureMessage(value) });

  try {
    applyTheme(resolveInitialTheme());
  } catch {
    // The screen stays readable with the stylesheet's fallbacks.
  }

  const language = screenLanguage();
  const t = createTranslator(language);
  const diagnostics = startupDiagnostics(value, window.location.pathname, new Date());

  const screen = element('div', 'app-bootstrap');
  screen.setAttribute('data-startup-recovery', '');
  screen.lang = language;
  const panel = element('div', 'app-bootstrap__panel');
  const card = element('article', 'app-bootstrap__loading-card app-bootstrap__loading-card--error');
  const copy = element('div', 'app-bootstrap__loading-copy');
  copy.append(
    element('h1', 'app-bootstrap__loading-title', t('title')),
    element('p', 'app-bootstrap__loading-description', t('description')),
  );
  const detail = element('pre', 'app-bootstrap__detail', diagnostics);
  const actions = element('div', 'app-bootstrap__actions');
  const status = element('p', 'startup-recovery__status');
  status.setAttribute('role', 'status');
  status.setAttribute('aria-live', 'polite');

  const reload = actionButton('startup-recovery__button startup-recovery__button--primary', 'reload', t('retry'));
  reload.addEventListener('click', () => window.location.reload());
  const copyButton = actionButton('startup-recovery__button', 'copy-diagnostic', t('copyDiagnostic'));
  copyButton.addEventListener('click', () => {
    void copyDiagnostics(diagnostics).then((ok) => {
      status.textContent = t(ok ? 'copied' : 'copyFailed');
    });
  });
  actions.append(reload, copyButton);

  if (hasDesktopShellBridge()) {
    const update = actionButton('startup-recovery__button', 'check-update', t('checkUpdate'));
    update.addEventListener('click', () => {
      update.disabled = true;
      status.textContent = t('checkingUpdate');
      void invokeShellCommand('request_desktop_recovery_update').then((started) => {
        status.textContent = t(started ? 'updateRequested' : 'updateUnavailable');
        update.disabled = false;
      });
    });
    actions.append(update);
  }

  card.append(copy, detail, actions, status);
  panel.append(card);
  screen.append(panel);

  let root = document.getElementById('root');
  if (!root) {
    root = document.createElement('div');
    root.id = 'root';
    document.body.append(root);
  }
  root.replaceChildren(screen);
}

async function copyDiagnostics(text: string): Promise<boolean> {
  try {
    if (!navigator.clipboard?.writeText) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
