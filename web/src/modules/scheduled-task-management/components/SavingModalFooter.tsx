import { Button } from '../../../ui';

/** Cancel and save of a form dialog; both wait while a save is under way. */
export function SavingModalFooter({ saving, cancelText, saveText, onCancel, onSave }: { saving: boolean; cancelText: string; saveText: string; onCancel: () => void; onSave: () => void }) {
  return (
    <>
      <Button variant="cancel" disabled={saving} onClick={onCancel}>
        {cancelText}
      </Button>
      <Button disabled={saving} onClick={onSave}>
        {saveText}
      </Button>
    </>
  );
}

/** The approval-mode choices, from the "approvalMode" texts both consoles keep under the same keys. */
export function approvalModeLabelsOf(t: (key: string) => string) {
  return {
    defaultLabel: t('approvalMode.default'),
    defaultDescription: t('approvalMode.defaultDescription'),
    fullAccessLabel: t('approvalMode.fullAccess'),
    fullAccessDescription: t('approvalMode.fullAccessDescription'),
  };
}
