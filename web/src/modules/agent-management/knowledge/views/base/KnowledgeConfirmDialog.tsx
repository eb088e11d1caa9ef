import { useLocale } from '../../../../../i18n';
import { AlertDialog } from '../../../../../ui';
import type { KnowledgeNote } from '../../model/knowledgeNote';

export type KnowledgeConfirm =
  | { kind: 'discard'; action: () => void; onDrop: () => void }
  | { kind: 'delete'; note: KnowledgeNote };

const KEY = 'workspace.knowledge.';

/** "Discard unsaved changes?" before a leaving action, or "Delete this note?" with its title. */
export function KnowledgeConfirmDialog({
  confirm,
  onDiscard,
  onDelete,
  onClose,
}: {
  confirm: KnowledgeConfirm | null;
  onDiscard: (action: () => void) => void;
  onDelete: (note: KnowledgeNote) => void;
  onClose: () => void;
}) {
  const { t } = useLocale('agents');
  if (confirm === null) return null;
  const discard = confirm.kind === 'discard';
  return (
    <AlertDialog
      open
      title={t(`${KEY}${discard ? 'discardTitle' : 'deleteTitle'}`)}
      {...(discard ? {} : { description: confirm.note.title })}
      confirmText={t(`${KEY}${discard ? 'discardConfirm' : 'delete'}`)}
      cancelText={t(`${KEY}cancel`)}
      variant="danger"
      onConfirm={() => (confirm.kind === 'discard' ? onDiscard(confirm.action) : onDelete(confirm.note))}
      onCancel={onClose}
    />
  );
}
