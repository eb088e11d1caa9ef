import { useState } from 'react';

import { useLocale } from '../../../../../i18n';
import { Button, FormField, Input, Modal, Select } from '../../../../../ui';
import { NOTE_TYPES, type NoteType } from '../../model/knowledgeNote';
import { readLocatorRows, type LocatorRow, type NoteProperties } from '../../model/noteProperties';

const KEY = 'workspace.knowledge.';

export interface KnowledgePropertiesDialogProps {
  mode: 'create' | 'edit';
  initial: NoteProperties;
  canChangeVisibility: boolean;
  busy: boolean;
  onSubmit: (properties: NoteProperties) => void;
  onCancel: () => void;
  onDirtyChange: (dirty: boolean) => void;
}

export function KnowledgePropertiesDialog(props: KnowledgePropertiesDialogProps) {
  const { t } = useLocale('agents');
  const { initial } = props;
  const [title, setTitle] = useState(initial.title);
  const [noteType, setNoteType] = useState<NoteType>(initial.noteType);
  const [isPublic, setIsPublic] = useState<0 | 1>(initial.isPublic);
  const [tags, setTags] = useState(initial.tags.join(', '));
  const [rows, setRows] = useState<LocatorRow[]>(() => {
    const entries = Object.entries(initial.tagKV).map(([key, value]) => ({ key, value }));
    return entries.length > 0 ? entries : [{ key: '', value: '' }];
  });
  const [invalid, setInvalid] = useState<string | null>(null);
  const change = <T,>(set: (value: T) => void) => (value: T) => {
    set(value);
    props.onDirtyChange(true);
  };

  const submit = () => {
    const trimmed = title.trim();
    if (trimmed === '') return setInvalid(t(`${KEY}titleRequired`));
    const tagKV = readLocatorRows(rows);
    if (!tagKV) return setInvalid(t(`${KEY}uniqueKey`));
    setInvalid(null);
    const tagList = [...new Set(tags.split(',').map((tag) => tag.trim()).filter((tag) => tag !== ''))];
    props.onSubmit({ title: trimmed, noteType, isPublic, tags: tagList, tagKV });
  };

  return (
    <Modal
      open
      title={t(`${KEY}properties`)}
      closeLabel={t(`${KEY}cancel`)}
      onClose={props.onCancel}
      confirmText={t(props.mode === 'create' ? `${KEY}create` : `${KEY}save`)}
      confirmDisabled={props.busy}
      onConfirm={submit}
      cancelText={t(`${KEY}cancel`)}
    >
      <div className="workspace-knowledge__properties">
        <FormField label={t(`${KEY}titleLabel`)}>
          <Input value={title} onChange={(event) => change(setTitle)(event.target.value)} />
        </FormField>
        {props.mode === 'create' && (
          <FormField label={t(`${KEY}typeFilter`)}>
            <Select
              options={NOTE_TYPES.map((type) => ({ value: type, label: t(`${KEY}types.${type}`) }))}
              value={noteType}
              onChange={(event) => change(setNoteType)(event.target.value as NoteType)}
            />
          </FormField>
        )}
        {props.canChangeVisibility && (
          <FormField label={t(`${KEY}visibility`)}>
            <Select
              options={[
                { value: '1', label: t(`${KEY}visibilityPublic`) },
                { value: '0', label: t(`${KEY}visibilityPrivate`) },
              ]}
              value={String(isPublic)}
              onChange={(event) => change(setIsPublic)(event.target.value === '0' ? 0 : 1)}
            />
          </FormField>
        )}
        <FormField label={t(`${KEY}knowledgeLocators`)}>
          <Input value={tags} onChange={(event) => change(setTags)(event.target.value)} />
        </FormField>
        <fieldset className="workspace-knowledge__locator-rows">
          <legend>{t(`${KEY}businessLocators`)}</legend>
          {rows.map((row, index) => (
            <div key={index} className="workspace-knowledge__locator-row">
              <Input
                aria-label={t(`${KEY}locatorKey`)}
                placeholder={t(`${KEY}locatorKey`)}
                value={row.key}
                onChange={(event) => change(setRows)(rows.map((entry, at) => (at === index ? { ...entry, key: event.target.value } : entry)))}
              />
              <Input
                aria-label={t(`${KEY}locatorValue`)}
                placeholder={t(`${KEY}locatorValue`)}
                value={row.value}
                onChange={(event) => change(setRows)(rows.map((entry, at) => (at === index ? { ...entry, value: event.target.value } : entry)))}
              />
            </div>
          ))}
          <Button variant="ghost" size="sm" onClick={() => setRows([...rows, { key: '', value: '' }])}>
            {t(`${KEY}addLocator`)}
          </Button>
        </fieldset>
        {invalid !== null && (
          <p className="workspace-knowledge__failure" role="alert">
            {invalid}
          </p>
        )}
      </div>
    </Modal>
  );
}
