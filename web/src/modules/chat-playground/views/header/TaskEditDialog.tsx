import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { FormField, Input, Modal, Textarea } from '../../../../ui';
import { codePointLength, cutToCodePoints, TASK_DESCRIPTION_MAX, TASK_TITLE_MAX, taskEditBody } from '../../model/header/chatHeaderRules';

export interface TaskEditDialogProps {
  title: string;
  description: string;
  submitting: boolean;
  error?: string | undefined;
  returnFocusElement?: HTMLElement | null;
  onClose: () => void;
  onSubmit: (body: { name: string; desc?: string }) => void;
}

/** Renaming the task: a required title and an optional description, each with its counter. */
export function TaskEditDialog(props: TaskEditDialogProps) {
  const { t } = useTranslation('chat');
  const ids = { title: useId(), description: useId() };
  const [name, setName] = useState(() => cutToCodePoints(props.title, TASK_TITLE_MAX));
  const [description, setDescription] = useState(() => cutToCodePoints(props.description, TASK_DESCRIPTION_MAX));
  const body = taskEditBody(name, description);
  const submit = () => {
    if (body && !props.submitting) props.onSubmit(body);
  };
  return (
    <Modal
      open
      className="chat-task-edit-dialog"
      title={t('header.editTask')}
      closeLabel={t('header.editTaskCancel')}
      closeDisabled={props.submitting}
      onClose={props.onClose}
      returnFocusElement={props.returnFocusElement ?? null}
      cancelText={t('header.editTaskCancel')}
      cancelDisabled={props.submitting}
      confirmText={props.submitting ? t('header.editTaskSaving') : t('header.editTaskSave')}
      confirmDisabled={!body || props.submitting}
      onConfirm={submit}
    >
      <form
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <FormField label={t('header.editTaskName')} htmlFor={ids.title} className="chat-task-edit-dialog__field">
          <Input id={ids.title} value={name} required autoFocus onChange={(event) => setName(cutToCodePoints(event.target.value, TASK_TITLE_MAX))} />
          <span className="chat-task-edit-dialog__counter">{`${codePointLength(name)}/${TASK_TITLE_MAX}`}</span>
        </FormField>
        <FormField label={t('header.editTaskDescription')} htmlFor={ids.description} className="chat-task-edit-dialog__field">
          <Textarea id={ids.description} rows={3} value={description} onChange={(event) => setDescription(cutToCodePoints(event.target.value, TASK_DESCRIPTION_MAX))} />
          <span className="chat-task-edit-dialog__counter">{`${codePointLength(description)}/${TASK_DESCRIPTION_MAX}`}</span>
        </FormField>
        {props.error && (
          <p role="alert" className="chat-task-edit-dialog__error">
            {props.error}
          </p>
        )}
      </form>
    </Modal>
  );
}
