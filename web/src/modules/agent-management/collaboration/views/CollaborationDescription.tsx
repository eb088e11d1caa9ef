import { useLocale } from '../../../../i18n';
import { Button, FormField, Textarea, toast } from '../../../../ui';

export interface CollaborationDescriptionProps {
  /** The card's text, or the proposed introduction when the card has none. */
  shown: string;
  /** The description the card holds (empty when none is saved yet). */
  saved: string;
  editable: boolean;
  busy: boolean;
  draft: string | null;
  onDraftChange: (draft: string | null) => void;
  onSave: (description: string) => Promise<boolean>;
}

/** What the agent offers to callers: read-only until edited, saved as a whole. */
export function CollaborationDescription({ shown, saved, editable, busy, draft, onDraftChange, onSave }: CollaborationDescriptionProps) {
  const { t } = useLocale('agents');
  const editing = draft !== null;
  return (
    <FormField
      label={t('workspace.collaboration.fields.description')}
      action={
        editable && !editing ? (
          <Button variant="ghost" size="sm" onClick={() => onDraftChange(shown)}>
            {t('workspace.collaboration.actions.editDescription')}
          </Button>
        ) : undefined
      }
    >
      <Textarea
        aria-label={t('workspace.collaboration.fields.description')}
        rows={editing ? 10 : 3}
        readOnly={!editing}
        value={editing ? draft : shown}
        disabled={busy}
        onChange={(event) => onDraftChange(event.target.value)}
      />
      {editing ? (
        <div className="agent-collaboration-panel__actions">
          <Button variant="secondary" size="sm" disabled={busy} onClick={() => onDraftChange(null)}>
            {t('workspace.collaboration.actions.cancel')}
          </Button>
          <Button
            size="sm"
            disabled={busy || draft.trim() === saved}
            onClick={async () => {
              if (await onSave(draft)) {
                toast.success(t('workspace.collaboration.feedback.cardSaved'));
                onDraftChange(null);
              } else toast.error(t('workspace.collaboration.errors.saveCardFailed'));
            }}
          >
            {t('workspace.collaboration.actions.saveExport')}
          </Button>
        </div>
      ) : null}
    </FormField>
  );
}
