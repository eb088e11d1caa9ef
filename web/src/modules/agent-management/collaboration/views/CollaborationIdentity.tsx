import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { AlertDialog, Button, FormField, Input, toast, useCopyToClipboard } from '../../../../ui';
import { IDENTIFIER_PREFIX_MAX, identifierToSave, prefixHintTone, SUFFIX_PLACEHOLDER } from '../model/agentIdentifier';

export interface CollaborationIdentityProps {
  canonicalName: string;
  suffix: string | null;
  editable: boolean;
  busy: boolean;
  prefix: string;
  onPrefixChange: (prefix: string) => void;
  confirmOpen: boolean;
  onConfirmOpenChange: (open: boolean) => void;
  onSave: (identifier: string) => Promise<boolean>;
}

/** The Agent Identifier: typed once as a prefix before the service's suffix, then only copied. */
export function CollaborationIdentity({ canonicalName, suffix, editable, busy, prefix, onPrefixChange, confirmOpen, onConfirmOpenChange, onSave }: CollaborationIdentityProps) {
  const { t } = useLocale('agents');
  const copy = useCopyToClipboard();
  const [copying, setCopying] = useState(false);
  const label = t('workspace.collaboration.identity.canonicalNameLabel');

  if (canonicalName) {
    return (
      <FormField label={label}>
        <div className="agent-collaboration-panel__identifier">
          <code>{canonicalName}</code>
          <Button
            variant="secondary"
            size="sm"
            disabled={copying}
            onClick={async () => {
              setCopying(true);
              const copied = await copy(canonicalName);
              setCopying(false);
              if (copied) toast.success(t('workspace.collaboration.feedback.canonicalNameCopied'));
              else toast.error(t('workspace.collaboration.errors.copyFailed'));
            }}
          >
            {t('workspace.collaboration.actions.copyCanonicalName')}
          </Button>
        </div>
      </FormField>
    );
  }

  const tone = prefixHintTone(prefix);
  const full = identifierToSave(prefix, suffix, canonicalName);
  return (
    <>
      <FormField label={label} {...(suffix === null ? { error: t('workspace.collaboration.errors.canonicalNameSuffixUnavailable') } : {})}>
        <div className="agent-collaboration-panel__identifier">
          <Input
            aria-label={t('workspace.collaboration.identity.prefixLabel')}
            value={prefix}
            maxLength={IDENTIFIER_PREFIX_MAX}
            autoCapitalize="none"
            autoCorrect="off"
            spellCheck={false}
            disabled={!editable || busy}
            invalid={tone === 'error'}
            onChange={(event) => onPrefixChange(event.target.value)}
            onBlur={() => onPrefixChange(prefix.trim())}
            suffix={<span className="agent-collaboration-panel__suffix">{suffix ?? SUFFIX_PLACEHOLDER}</span>}
          />
          {editable ? (
            <Button size="sm" disabled={full === null || busy} onClick={() => onConfirmOpenChange(true)}>
              {t('workspace.collaboration.actions.saveCanonicalNameInput')}
            </Button>
          ) : null}
        </div>
        <p className={`agent-collaboration-panel__hint agent-collaboration-panel__hint--${tone}`}>{t('workspace.collaboration.fields.canonicalNameBaseHint')}</p>
      </FormField>
      <AlertDialog
        open={confirmOpen && full !== null}
        title={t('workspace.collaboration.identity.confirmTitle')}
        confirmText={t('workspace.collaboration.actions.confirm')}
        confirmDisabled={busy}
        cancelText={t('workspace.collaboration.actions.cancel')}
        closeOnConfirm={false}
        onCancel={() => onConfirmOpenChange(false)}
        onConfirm={async () => {
          if (!full) return;
          const saved = await onSave(full);
          if (saved) toast.success(t('workspace.collaboration.feedback.canonicalNameSaved'));
          else toast.error(t('workspace.collaboration.errors.saveCanonicalNameFailed'));
          onConfirmOpenChange(false);
        }}
      >
        <p className="agent-collaboration-panel__confirm">
          {t('workspace.collaboration.identity.confirmIntroPrefix')} <strong>{t('workspace.collaboration.identity.confirmIntroEmphasis')}</strong> {t('workspace.collaboration.identity.confirmIntroSuffix')}
        </p>
        <p className="agent-collaboration-panel__confirm-identifier">
          <code>{full}</code>
        </p>
        <p className="agent-collaboration-panel__warning">{t('workspace.collaboration.identity.confirmWarning')}</p>
      </AlertDialog>
    </>
  );
}
