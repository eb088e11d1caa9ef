import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { appConfig } from '../../../../config';
import { Badge, Button, FormField, Input, Modal, PasswordField, Select, StateEmpty, Switch, Textarea, toast } from '../../../../ui';
import { createConnectorDetailLoader, createIntegration, fetchAllIntegrations } from '../api';
import { readChannelAccount, type ChannelGatewayAccount, type ChannelPermissionMode } from '../model/channelAccount';
import {
  buildCredentialBody,
  classifyCredentialError,
  credentialsComplete,
  errorMessage,
  readOverwriteConflict,
  type ChannelConnectSettings,
  type OverwriteConflict,
} from '../model/channelConnection';
import type { ChannelGatewayConnector } from '../model/channelConnector';
import { DEFAULT_CHATTERBOX_RULES, isChatterboxPlatform } from '../model/channelPlatforms';
import { ChannelOverwriteDialog } from './ChannelOverwriteDialog';
import { ChannelPlatformBadge } from './ChannelPlatformBadge';
import { ChannelQrImage } from './ChannelQrImage';
import { ChannelTemplateField } from './ChannelTemplateField';
import { credentialFieldText } from './credentialFieldText';
import { useQrLogin } from './useQrLogin';

export interface ConnectChannelDialogProps {
  agentUuid: string;
  agentName: string;
  connectors: ChannelGatewayConnector[];
  platformName: (connector: ChannelGatewayConnector) => string;
  canChange: boolean;
  onClose: () => void;
  onConnected: (account: ChannelGatewayAccount) => void;
}

const FRESH: ChannelConnectSettings = { permissionMode: 'default', chatterboxEnabled: false, chatterboxRules: DEFAULT_CHATTERBOX_RULES, interactionTemplateId: '' };
const LOOPBACK = /^https?:\/\/(localhost|127\.0\.0\.1|\[::1\])(:\d+)?(\/|$)/;

export function ConnectChannelDialog(props: ConnectChannelDialogProps) {
  const { agentUuid, connectors, canChange, onClose, onConnected } = props;
  const open = true;
  const { t } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels' });
  const [platform, setPlatform] = useState(() => connectors[0]?.platform ?? '');
  const [values, setValues] = useState<Record<string, string>>({});
  const [settings, setSettings] = useState(FRESH);
  const [details, setDetails] = useState<Record<string, ChannelGatewayConnector>>({});
  const [detailFailed, setDetailFailed] = useState('');
  const [saving, setSaving] = useState(false);
  const [credentialConflict, setCredentialConflict] = useState<OverwriteConflict | null>(null);
  // Mounted only while open (and anew per agent), so secrets and challenges never outlive it.
  const [loader] = useState(() => ({ current: createConnectorDetailLoader(agentUuid) }));
  const apiBase = appConfig.apiBaseUrl;

  const base = connectors.find((c) => c.platform === platform);
  const connector = base && (details[platform] ?? base);
  const credentialLogin = connector?.loginModes.includes('credential') === true;
  const fieldsKnown = (connector?.credentialFields.length ?? 0) > 0;
  const detailLoading = open && credentialLogin && !fieldsKnown && detailFailed !== platform;

  useEffect(() => {
    // Asked again after "Retry" clears the failure mark.
    if (!open || !base || !credentialLogin || base.credentialFields.length > 0 || details[base.platform] || detailFailed === base.platform) return;
    let live = true;
    loader.current.load(base.platform, base.channelUuid).then(
      (read) => live && read && setDetails((d) => ({ ...d, [base.platform]: read })),
      () => {
        loader.current.forget(base.platform);
        if (!live) return;
        setDetailFailed(base.platform);
        toast.error(t('errors.connectorLoadFailed'));
      },
    );
    return () => {
      live = false;
    };
  }, [open, base, credentialLogin, details, detailFailed, t, loader]);

  const finish = (account: ChannelGatewayAccount) => {
    setValues({});
    onConnected(account);
    onClose();
  };

  const qr = useQrLogin(agentUuid, platform, {
    onAccount: async (accountUuid) => {
      const rows = (await fetchAllIntegrations(agentUuid)).map((row) => readChannelAccount(row, apiBase));
      const account = rows.find((a) => a?.accountUuid === accountUuid);
      if (!account) throw new Error('message channel login binding is unavailable');
      finish(account);
    },
    onStartFailed: () => toast.error(t('errors.qrStartFailed')),
    onPollFailed: () => toast.error(t('errors.qrPollFailed')),
  });

  const choosePlatform = (next: string) => {
    if (next === platform) return;
    qr.reset();
    setPlatform(next);
    setValues({});
    setDetailFailed('');
    setCredentialConflict(null);
  };

  const saveCredentials = async (overwrite: boolean) => {
    if (!connector || saving) return;
    setSaving(true);
    try {
      const reply = await createIntegration(agentUuid, buildCredentialBody(connector, values, settings, overwrite));
      const account = readChannelAccount(reply, apiBase);
      if (!account?.channelUuid) throw new Error(account ? 'message channel integration channel uuid is missing' : 'message channel account is invalid');
      finish(account);
    } catch (error) {
      const conflict = overwrite ? undefined : readOverwriteConflict(error);
      if (conflict) setCredentialConflict(conflict);
      else toast.error(credentialErrorText(error));
    } finally {
      setSaving(false);
    }
  };

  const credentialErrorText = (error: unknown): string => {
    const kind = classifyCredentialError(error);
    if (kind === 'invalidClientSecret') return t('errors.credentialInvalidClientSecret');
    if (kind === 'validationFailed') return t('errors.credentialValidationFailed', { platform: connector ? props.platformName(connector) : platform });
    const record = (error ?? {}) as { traceId?: unknown; data?: unknown };
    const message = errorMessage(record, undefined);
    if (!message) return t('errors.createFailed');
    return typeof record.traceId === 'string' && record.traceId ? t('errors.backendMessageWithTrace', { message, traceId: record.traceId }) : message;
  };

  const challenge = qr.challenge;
  const pendingQr = challenge?.status === 'pending';
  const showQr = connector && (challenge !== null || (connector.loginModes.length === 1 && connector.loginModes[0] === 'qr_code'));
  const settingsLocked = saving || qr.starting || challenge !== null || qr.conflict !== null || credentialConflict !== null;
  const canSave = canChange && credentialLogin && fieldsKnown && !detailLoading && detailFailed !== platform && connector !== undefined && credentialsComplete(connector.credentialFields, values) && !saving;
  const chatterbox = isChatterboxPlatform(platform);
  const set = (change: Partial<ChannelConnectSettings>) => setSettings((s) => ({ ...s, ...change }));

  return (
    <>
      <Modal
        open={open}
        title={t('createModalTitle')}
        closeLabel={t('actions.closeModal')}
        onClose={onClose}
        contentStyle={{ width: 'min(calc(100vw - 32px), 640px)' }}
        footer={
          connector && (
            <div className="channel-form__footer">
              {credentialLogin && <p className="channel-form__hint">{t('saveNotice')}</p>}
              {connector.loginModes.includes('qr_code') && (
                <Button variant={credentialLogin ? 'secondary' : 'primary'} disabled={!canChange || qr.starting || pendingQr} onClick={() => void qr.start(settings)}>
                  {qr.starting ? t('actions.startingQr') : t('actions.startQr')}
                </Button>
              )}
              {credentialLogin && (
                <Button disabled={!canSave} onClick={() => void saveCredentials(false)}>
                  {saving ? t('actions.saving') : t('actions.createCredential')}
                </Button>
              )}
            </div>
          )
        }
      >
        {connectors.length === 0 || !connector ? (
          <StateEmpty title={t('emptyConnectorsTitle')} description={t('emptyConnectorsDescription')} />
        ) : (
          <form className="channel-form" autoComplete="off" onSubmit={(e) => { e.preventDefault(); if (canSave) void saveCredentials(false); }}>
            <FormField label={t('fields.platform')}>
              <Select
                aria-label={t('fields.platform')}
                disabled={connectors.length === 1}
                value={platform}
                options={connectors.map((c) => ({ value: c.platform, label: props.platformName(c), icon: <ChannelPlatformBadge platform={c.platform} name={props.platformName(c)} /> }))}
                onChange={(e) => choosePlatform(e.target.value)}
              />
            </FormField>
            <FormField label={t('permission.label')}>
              <Select
                aria-label={t('permission.label')}
                disabled={settingsLocked}
                value={settings.permissionMode}
                options={[{ value: 'default', label: t('permission.default') }, { value: 'full_access', label: t('permission.fullAccess') }]}
                onChange={(e) => set({ permissionMode: e.target.value as ChannelPermissionMode })}
              />
            </FormField>
            {credentialLogin && detailLoading && <p className="channel-form__hint" role="status">{t('connectorDetailLoading')}</p>}
            {credentialLogin && detailFailed === platform && (
              <p className="channel-form__error" role="alert">
                {t('connectorDetailLoadFailed')}{' '}
                <Button variant="ghost" size="sm" type="button" onClick={() => setDetailFailed('')}>{t('actions.retry')}</Button>
              </p>
            )}
            {credentialLogin && connector.credentialFields.map((field) => {
              const text = credentialFieldText(platform, field, t);
              const common = {
                id: `channel-credential-${field.name}`,
                value: values[field.name] ?? '',
                placeholder: text.placeholder,
                required: field.required,
                autoComplete: field.type === 'password' ? 'new-password' : 'off',
                spellCheck: false,
                onChange: (e: { target: { value: string } }) => setValues((v) => ({ ...v, [field.name]: e.target.value })),
              };
              return (
                <FormField key={field.name} htmlFor={common.id} label={`${text.label}${field.required ? ' *' : ''}`}>
                  {field.type === 'password' ? <PasswordField {...common} showLabel={t('actions.showSecret')} hideLabel={t('actions.hideSecret')} /> : <Input {...common} />}
                </FormField>
              );
            })}
            {showQr && (
              <section className="channel-qr" aria-live="polite">
                {challenge ? (
                  <ChannelQrImage key={challenge.qrCodeUrl} url={challenge.qrCodeUrl} alt={t('qr.title')} unavailable={t('qr.imageUnavailable')} allowLoopbackHttp={LOOPBACK.test(apiBase)} />
                ) : (
                  <ChannelPlatformBadge platform={platform} name={props.platformName(connector)} large />
                )}
                <h3 className="channel-qr__title">{t('qr.title')}</h3>
                <p className="channel-form__hint">{challenge ? t('qr.description') : t('qr.beforeLogin')}</p>
                {challenge && (
                  <p className="channel-qr__status">
                    <Badge tone={challenge.status === 'failed' ? 'danger' : challenge.status === 'approved' ? 'success' : 'default'}>{t(`qr.status.${challenge.status}`)}</Badge>{' '}
                    {qr.polling ? t('actions.pollingQr') : pendingQr ? t('qr.autoPolling') : null}
                  </p>
                )}
              </section>
            )}
            {platform === 'dingtalk' && settings.permissionMode === 'default' && (
              <ChannelTemplateField value={settings.interactionTemplateId} disabled={settingsLocked} onChange={(value) => set({ interactionTemplateId: value })} />
            )}
            {chatterbox && (
              <FormField label={t('chatterbox.create.label')} hint={t('chatterbox.create.description')}>
                <Switch checked={settings.chatterboxEnabled} label={t('chatterbox.create.label')} onCheckedChange={(on) => set({ chatterboxEnabled: on })} />
                <Textarea rows={3} aria-label={t('chatterbox.create.rulesLabel')} value={settings.chatterboxRules} onChange={(e) => set({ chatterboxRules: e.target.value })} />
                <p className="channel-form__hint">{t('chatterbox.create.rulesHint')}</p>
              </FormField>
            )}
          </form>
        )}
      </Modal>
      <ChannelOverwriteDialog
        conflict={credentialConflict ?? qr.conflict}
        agentName={props.agentName}
        confirming={saving || qr.polling}
        onConfirm={() => {
          if (credentialConflict) {
            setCredentialConflict(null);
            void saveCredentials(true);
          } else qr.confirmOverwrite();
        }}
        onCancel={() => (credentialConflict ? setCredentialConflict(null) : qr.cancelOverwrite())}
      />
    </>
  );
}
