import { useCallback, useEffect, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';

import { getAgentsKphcliInstallConfig } from '../../../api';
import { appConfig, BUILTIN_RELEASE_HOST, resolveBrandProductName } from '../../../config';
import { toBackendLanguageTag, useLocale } from '../../../i18n';
import { useSessionStore } from '../../../session/sessionStore';
import { AlertDialog, Button, ErrorStateCard, LoadingStateCard, SegmentedTabs, Tabs } from '../../../ui';
import { CodeBlock } from '../../../ui/highlight';
import { ensureUserSecretKey, regenerateUserSecretKey } from '../api/userSecretKeyApi';
import { cliInstallCommand, isLoopbackOrigin, readCliInstallConfig, type CliInstallConfig, type CliPlatform } from '../model/installCommand';
import { toolClientSnippet } from '../model/toolClientSnippet';
import { maskSecretKey, type UserSecretKey } from '../model/userSecretKey';
import { useSingleFlight } from '../model/useSingleFlight';
import { CopyButton } from './CopyButton';

type Loaded = { key: UserSecretKey; config: CliInstallConfig };
type LoadState = { phase: 'loading' } | { phase: 'error' } | ({ phase: 'ready' } & Loaded);

// The test deployment is the build whose release host is on loopback.
const TEST_DEPLOYMENT = isLoopbackOrigin(BUILTIN_RELEASE_HOST);

async function loadDeveloperTools(): Promise<Loaded> {
  const [key, reply] = await Promise.all([
    ensureUserSecretKey(),
    getAgentsKphcliInstallConfig(undefined, { showErrorToast: false }),
  ]);
  const config = readCliInstallConfig(reply, { apiBaseUrl: appConfig.apiBaseUrl, origin: window.location.origin, testDeployment: TEST_DEPLOYMENT });
  return { key, config };
}

function CliInstallTab({ config, sk }: { config: CliInstallConfig; sk: string | null }) {
  const { t } = useLocale('settings-center');
  const [platform, setPlatform] = useState<CliPlatform>('macos');
  const shown = cliInstallCommand(config, platform, maskSecretKey(sk));
  const real = sk ? cliInstallCommand(config, platform, sk) : shown;
  return (
    <section className="settings-dev-section">
      <div className="settings-dev-section__header">
        <div>
          <h3 className="settings-card__title">{t('personal.cliInstall.title')}</h3>
          <p className="settings-card__description">{t('personal.cliInstall.description')}</p>
        </div>
        <CopyButton text={real} disabled={real === ''} />
      </div>
      <SegmentedTabs
        ariaLabel={t('personal.cliInstall.platformAriaLabel')}
        value={platform}
        onValueChange={(value) => setPlatform(value as CliPlatform)}
        items={(['macos', 'linux', 'windows'] as const).map((key) => ({ key, label: t(`personal.cliInstall.platforms.${key}`) }))}
      />
      {shown ? (
        <CodeBlock code={shown} language={platform === 'windows' ? 'powershell' : 'bash'} className="settings-dev-code" />
      ) : (
        <p className="settings-dev-empty">{t('personal.cliInstall.emptyCommand')}</p>
      )}
    </section>
  );
}

function McpClientTab({ config, sk }: { config: CliInstallConfig; sk: string | null }) {
  const { t, locale } = useLocale('settings-center');
  const workspace = useSessionStore(
    (state) =>
      state.currentWorkspaceUuid ??
      state.currentUser?.current_workspace_uuid ??
      state.currentUser?.workspaceInfo?.uuid ??
      state.currentUser?.default_workspace_uuid ??
      null,
  );
  const options = { international: appConfig.isCorvantaPlatform };
  const language = toBackendLanguageTag(locale);
  const shown = toolClientSnippet(config.cliBaseUrl, sk ? maskSecretKey(sk) : null, workspace, language, options);
  const real = toolClientSnippet(config.cliBaseUrl, sk, workspace, language, options);
  return (
    <section className="settings-dev-section">
      <div className="settings-dev-section__header">
        <div>
          <h3 className="settings-card__title">{t('personal.mcpClient.title')}</h3>
          <p className="settings-card__description">{t('personal.mcpClient.description')}</p>
        </div>
        <CopyButton text={real} />
      </div>
      <CodeBlock code={shown} language="json" className="settings-dev-code" />
    </section>
  );
}

function CredentialPanel({ sk, onRegenerated }: { sk: string | null; onRegenerated: (key: UserSecretKey) => void }) {
  const { t } = useLocale('settings-center');
  const singleFlight = useSingleFlight();
  const [open, setOpen] = useState(false);
  const [running, setRunning] = useState(false);
  const [outcome, setOutcome] = useState<'success' | 'failed' | null>(null);

  const confirm = () =>
    void singleFlight(async () => {
      setRunning(true);
      try {
        onRegenerated(await regenerateUserSecretKey());
        setOutcome('success');
      } catch {
        setOutcome('failed');
      } finally {
        setRunning(false);
        setOpen(false);
      }
    });

  return (
    <section className="settings-card settings-credential">
      <div className="settings-credential__header">
        <div>
          <h3 className="settings-card__title">{t('personal.developerTools.credentialTitle')}</h3>
          <p className="settings-card__description">{t('personal.developerTools.credentialHint')}</p>
        </div>
        <Button variant="secondary" size="sm" onClick={() => setOpen(true)}>
          <span className="pnh-iconfont-Regenerate" aria-hidden="true" />
          {t('personal.regenerateCredentialButton')}
        </Button>
      </div>
      <code className="settings-credential__value" data-testid="masked-credential">
        {maskSecretKey(sk)}
      </code>
      {outcome && (
        <p className={`settings-credential__outcome settings-credential__outcome--${outcome}`} role="status">
          {t(outcome === 'success' ? 'personal.regenerateCredentialSuccess' : 'personal.regenerateCredentialFailed')}
        </p>
      )}
      <AlertDialog
        open={open}
        variant="danger"
        title={t('personal.regenerateCredentialConfirmTitle')}
        description={t('personal.regenerateCredentialConfirmDescription')}
        descriptionTone="danger"
        confirmText={running ? t('personal.regeneratingCredential') : t('personal.regenerateCredentialConfirm')}
        confirmDisabled={running}
        cancelDisabled={running}
        cancelText={t('personal.regenerateCredentialCancel')}
        closeOnConfirm={false}
        onConfirm={confirm}
        onCancel={() => {
          if (!running) setOpen(false);
        }}
      />
    </section>
  );
}

export function DeveloperToolsPanel() {
  const { t } = useLocale('settings-center');
  const [params, setParams] = useSearchParams();
  const tab = params.get('tab') === 'mcp' ? 'mcp' : 'cli';
  const [state, setState] = useState<LoadState>({ phase: 'loading' });
  const sequence = useRef(0);

  const start = useCallback(() => {
    const run = ++sequence.current;
    loadDeveloperTools().then(
      (loaded) => run === sequence.current && setState({ phase: 'ready', ...loaded }),
      () => run === sequence.current && setState({ phase: 'error' }),
    );
  }, []);
  useEffect(() => {
    start();
    return () => {
      sequence.current += 1;
    };
  }, [start]);
  const reload = () => {
    setState({ phase: 'loading' });
    start();
  };

  const selectTab = (next: string) =>
    setParams(
      (current) => {
        const copy = new URLSearchParams(current);
        copy.set('tab', next);
        return copy;
      },
      { replace: true, preventScrollReset: true },
    );

  const product = resolveBrandProductName('agents', appConfig.productBrand) ?? appConfig.appName;
  return (
    <div className="settings-panel">
      <header className="settings-panel__header">
        <h1 className="settings-panel__title">{t('personal.developerTools.title')}</h1>
        <p className="settings-panel__description">{t('personal.developerTools.description', { agentProductName: product })}</p>
      </header>
      {state.phase === 'loading' && <LoadingStateCard title={t('personal.developerTools.loadingTitle')} />}
      {state.phase === 'error' && (
        <ErrorStateCard
          title={t('personal.developerTools.errorTitle')}
          description={t('personal.developerTools.errorDescription')}
          action={<Button onClick={reload}>{t('personal.retryButton')}</Button>}
        />
      )}
      {state.phase === 'ready' && (
        <>
          <CredentialPanel sk={state.key.sk} onRegenerated={(key) => setState((current) => (current.phase === 'ready' ? { ...current, key } : current))} />
          <Tabs
            className="settings-dev-tabs"
            value={tab}
            onChange={selectTab}
            items={[
              { key: 'cli', label: t('personal.developerTools.tabs.cli'), content: <CliInstallTab config={state.config} sk={state.key.sk} /> },
              { key: 'mcp', label: t('personal.developerTools.tabs.mcp'), content: <McpClientTab config={state.config} sk={state.key.sk} /> },
            ]}
          />
        </>
      )}
    </div>
  );
}
