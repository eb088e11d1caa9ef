import { useId, useRef, useState, type ChangeEvent } from 'react';
import { Upload, FilePlus2 } from 'lucide-react';

import { useTranslation } from '../../../i18n';
import { Button, FormField, Input, Modal, Popover, Textarea, toast, useCopyToClipboard } from '../../../ui';
import { sanitizeSkillName, toolIconPresets, yamlHeaderPreview, type SkillDraft } from '../model';
import { SkillIcon } from './SkillCard';

export const PACKAGE_ACCEPT = '.zip,.tar.gz,.tgz';
export const EMPTY_DRAFT: SkillDraft = { name: '', description: '', documentation: '', icon: 'code' };

export interface SkillEditorModalProps {
  open: boolean;
  mode: 'create' | 'edit';
  initialDraft: SkillDraft;
  onSubmit: (draft: SkillDraft) => Promise<boolean>;
  onUpload: (file: File) => Promise<boolean>;
  onClose: () => void;
}

function IconPicker({ icon, label, onChange }: { icon: string; label: string; onChange: (icon: string) => void }) {
  const [open, setOpen] = useState(false);
  return (
    <Popover
      open={open}
      onOpenChange={setOpen}
      trigger={
        <button type="button" className="skill-icon-button" aria-label={label} title={label}>
          <SkillIcon icon={icon} />
        </button>
      }
      content={
      <div className="skill-icon-grid" role="listbox" aria-label={label}>
        {toolIconPresets.map((preset) => (
          <button
            key={preset.name}
            type="button"
            role="option"
            aria-selected={preset.name === icon}
            aria-label={preset.name}
            className="skill-icon-option"
            onClick={() => {
              onChange(preset.name);
              setOpen(false);
            }}
          >
            <SkillIcon icon={preset.name} />
          </button>
        ))}
      </div>
      }
    />
  );
}

function EditorBody(props: SkillEditorModalProps) {
  const { open, mode, initialDraft, onSubmit, onUpload, onClose } = props;
  const { t } = useTranslation('skill-management');
  const copy = useCopyToClipboard();
  const ids = useId();
  const fileInput = useRef<HTMLInputElement>(null);
  const [step, setStep] = useState<'choice' | 'form'>(mode === 'create' ? 'choice' : 'form');
  const [draft, setDraft] = useState<SkillDraft>(initialDraft);
  const [submitting, setSubmitting] = useState(false);
  const [uploading, setUploading] = useState(false);
  const [uploadError, setUploadError] = useState(false);
  const busy = submitting || uploading;

  const chooseFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (!file || uploading) return;
    setUploading(true);
    setUploadError(false);
    const ok = await onUpload(file).catch(() => false);
    setUploading(false);
    if (!ok) setUploadError(true);
  };

  const submit = async () => {
    if (submitting || !draft.name.trim()) return;
    setSubmitting(true);
    try {
      await onSubmit(draft);
    } finally {
      setSubmitting(false);
    }
  };

  const yaml = yamlHeaderPreview(draft.name, draft.description);
  const copyYaml = async () => {
    const ok = await copy(yaml);
    if (ok) toast.success(t('createModal.blankForm.yamlCopied'));
    else toast.error(t('requestFailed'));
  };

  if (step === 'choice') {
    return (
      <Modal open={open} title={t('createModal.title')} closeLabel={t('createModal.closeLabel')} closeDisabled={busy} onClose={onClose} className="skill-editor-choice">
        <div className="skill-choice-rows">
          <button type="button" className="skill-choice-row" disabled={busy} onClick={() => fileInput.current?.click()} aria-describedby={`${ids}-note`}>
            <Upload size={20} aria-hidden />
            <span className="skill-choice-text">
              <strong>{uploading ? t('createModal.choice.uploading') : t('createModal.choice.upload.title')}</strong>
              <span>{t('createModal.choice.upload.description')}</span>
              <span id={`${ids}-note`} className="skill-choice-note">
                {t('createModal.choice.upload.note')}
              </span>
              {uploadError && (
                <span className="skill-choice-error" role="alert">
                  {t('createModal.choice.uploadError')}
                </span>
              )}
            </span>
          </button>
          <button
            type="button"
            className="skill-choice-row"
            disabled={busy}
            onClick={() => {
              setDraft(EMPTY_DRAFT);
              setStep('form');
            }}
          >
            <FilePlus2 size={20} aria-hidden />
            <span className="skill-choice-text">
              <strong>{t('createModal.choice.blank.title')}</strong>
              <span>{t('createModal.choice.blank.description')}</span>
            </span>
          </button>
          <input ref={fileInput} type="file" accept={PACKAGE_ACCEPT} hidden data-testid="skill-package-input" onChange={(event) => void chooseFile(event)} />
        </div>
      </Modal>
    );
  }

  return (
    <Modal
      open={open}
      title={mode === 'create' ? t('createModal.title') : t('editModal.title')}
      closeLabel={t('createModal.closeLabel')}
      closeDisabled={submitting}
      onClose={onClose}
      className="skill-editor-form"
      footer={
        <>
          {mode === 'create' ? (
            <Button variant="secondary" disabled={submitting} onClick={() => setStep('choice')}>
              {t('createModal.back')}
            </Button>
          ) : (
            <Button variant="secondary" disabled={submitting} onClick={onClose}>
              {t('cancel')}
            </Button>
          )}
          <Button variant="primary" disabled={submitting || !draft.name.trim()} onClick={() => void submit()}>
            {mode === 'create' ? t('createModal.submitCreate') : t('editModal.submit')}
          </Button>
        </>
      }
    >
      <div className="skill-editor-columns">
        <div className="skill-editor-left">
          <FormField label={<>{t('createModal.blankForm.nameLabel')} <span className="skill-required">*</span></>} hint={t('createModal.blankForm.nameHint')} htmlFor={`${ids}-name`}>
            <div className="skill-name-row">
              {mode === 'edit' && <IconPicker icon={draft.icon} label={t('createModal.blankForm.iconLabel')} onChange={(icon) => setDraft((d) => ({ ...d, icon }))} />}
              <Input
                id={`${ids}-name`}
                value={draft.name}
                placeholder={t('createModal.blankForm.namePlaceholder')}
                onChange={(event) => {
                  const name = sanitizeSkillName(event.target.value);
                  setDraft((d) => ({ ...d, name }));
                }}
              />
            </div>
          </FormField>
          <FormField label={t('createModal.blankForm.descriptionLabel')} htmlFor={`${ids}-description`}>
            <Textarea id={`${ids}-description`} rows={4} value={draft.description} onChange={(event) => setDraft((d) => ({ ...d, description: event.target.value }))} />
          </FormField>
        </div>
        <div className="skill-editor-right">
          <FormField label={t('createModal.blankForm.documentationLabel')} htmlFor={`${ids}-doc`}>
            <div className="skill-yaml-preview">
              <div className="skill-yaml-head">
                <span>{t('createModal.blankForm.yamlLabel')}</span>
                <Button size="sm" variant="ghost" onClick={() => void copyYaml()}>
                  {t('createModal.blankForm.copyYaml')}
                </Button>
              </div>
              <pre data-testid="skill-yaml-preview">{yaml}</pre>
            </div>
            <Textarea
              id={`${ids}-doc`}
              rows={16}
              value={draft.documentation}
              placeholder={t('createModal.blankForm.documentationDescription')}
              onChange={(event) => setDraft((d) => ({ ...d, documentation: event.target.value }))}
            />
          </FormField>
        </div>
      </div>
    </Modal>
  );
}

/** The create and edit dialog; each opening starts from a fresh state. */
export function SkillEditorModal(props: SkillEditorModalProps) {
  const [generation, setGeneration] = useState(0);
  const [wasOpen, setWasOpen] = useState(props.open);
  if (props.open !== wasOpen) {
    setWasOpen(props.open);
    setGeneration((value) => value + 1);
  }
  if (!props.open) return null;
  return <EditorBody key={generation} {...props} />;
}
