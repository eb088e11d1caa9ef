import { useState, type ReactNode } from 'react';

import { Button, Modal } from '../../../../ui';
import { useReportRender } from './report-context';

const SIZE_CLASS: Readonly<Record<string, string>> = { sm: 'chat-openui-report__dialog--sm', md: 'chat-openui-report__dialog--md', lg: 'chat-openui-report__dialog--lg' };

/** A report's modal: a button with its title that opens it; closing returns focus to the button. */
export function ReportModal({ title, size, children }: { title: string; size: unknown; children: ReactNode }) {
  const { viewId, controlLabel } = useReportRender();
  const [open, setOpen] = useState(false);
  const [opener, setOpener] = useState<HTMLButtonElement | null>(null);
  return (
    <>
      <Button ref={setOpener} variant="secondary" onClick={() => setOpen(true)}>
        {title}
      </Button>
      <Modal
        open={open}
        title={title}
        closeLabel={controlLabel?.('close') ?? 'Close'}
        onClose={() => setOpen(false)}
        returnFocusElement={opener}
        className={`openui-modal-root chat-openui-report__dialog ${SIZE_CLASS[typeof size === 'string' ? size : 'md'] ?? SIZE_CLASS.md}`}
      >
        <div className="chat-openui-report" data-report-dialog={viewId}>
          {children}
        </div>
      </Modal>
    </>
  );
}
