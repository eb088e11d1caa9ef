import { Copy } from 'lucide-react';
import { useCallback, useId, useState } from 'react';

import type { ToolCallNode } from '../../../../chat';
import { Button, toast, useCopyToClipboard } from '../../../../ui';
import type { CardTranslate } from '../../model/tool-calls/describeToolCall';
import { toolActionKind } from '../../model/tool-calls/toolActionKind';
import { isLongOutput, streamingPreview, titleRepeatsCommand, toolCardLabel } from '../../model/tool-calls/toolCallPreview';
import { hasSensitiveLine } from '../../model/sensitive/maskSensitiveLines';
import { InlineMentionText } from '../document/InlineMentionText';
import { MaskedText } from './MaskedText';

export interface ToolCallSectionsProps {
  node: ToolCallNode;
  isStreaming: boolean;
  revealed: boolean;
  t: CardTranslate;
}

/** Whether a card has anything to show when opened. */
export function hasToolCallBody(node: ToolCallNode): boolean {
  return Boolean(node.command?.trim() || node.output || node.title.trim() || node.status === 'repair_required');
}

/** The opened card: title row, the command after a prompt, and the output with its copy button. */
export function ToolCallSections({ node, isStreaming, revealed, t }: ToolCallSectionsProps) {
  const [previewOpen, setPreviewOpen] = useState(false);
  const copy = useCopyToClipboard();
  const outputId = useId();
  const hidden = t('cards.sensitiveHidden');
  const command = node.command?.trim() ? node.command : undefined;
  const repair = node.status === 'repair_required';
  const output = repair ? (node.output ?? t('toolRepairNoDiagnostic')) : node.output;
  const title = node.title.trim();
  const showTitle = title !== '' && !titleRepeatsCommand(title, command);
  const cut = useCallback((text: string) => streamingPreview(text, node.toolName, t), [node.toolName, t]);
  const preview = isStreaming ? cut : undefined;
  const shown = (text: string) => (preview ? preview(text) : text);
  const long = output !== undefined && isLongOutput(shown(output));
  const copyLabel = repair ? t('toolRepairCopyDiagnostic') : toolCardLabel('toolCallOutputCopy', t);

  const onCopy = async () => {
    if (output === undefined) return;
    const ok = await copy(output);
    if (ok) toast.success(t('cards.copied'));
    else toast.error(t('cards.copyFailed'));
  };

  return (
    <div className="chat-tool-call__body">
      {showTitle ? (
        <p className="chat-tool-call__title">
          {hasSensitiveLine(title) ? <MaskedText text={title} revealed={revealed} hiddenLabel={hidden} /> : <InlineMentionText text={title} />}
        </p>
      ) : null}
      {command ? (
        <section className="chat-tool-call__section">
          <h4 className="chat-tool-call__section-label">
            {toolActionKind(node.toolName) === 'command' ? toolCardLabel('toolCallCommandLabel', t) : toolCardLabel('toolCallOperationLabel', t)}
          </h4>
          <pre className="chat-tool-call__command">
            <span className="chat-tool-call__prompt" aria-hidden="true">
              ${' '}
            </span>
            <MaskedText text={command} preview={preview} revealed={revealed} hiddenLabel={hidden} />
          </pre>
        </section>
      ) : null}
      {output !== undefined ? (
        <section className="chat-tool-call__section">
          <div className="chat-tool-call__section-head">
            <h4 className="chat-tool-call__section-label" id={outputId}>
              {repair ? t('toolRepairDiagnostic') : toolCardLabel('toolCallOutputLabel', t)}
            </h4>
            <Button variant="ghost" size="sm" iconOnly aria-label={copyLabel} title={copyLabel} onClick={() => void onCopy()}>
              <Copy aria-hidden="true" />
            </Button>
          </div>
          <pre
            className={long && !previewOpen ? 'chat-tool-call__output chat-tool-call__output--clipped' : 'chat-tool-call__output'}
            tabIndex={0}
            role="region"
            aria-labelledby={outputId}
          >
            <MaskedText text={output} preview={preview} revealed={revealed} hiddenLabel={hidden} />
          </pre>
          {long ? (
            <Button variant="ghost" size="sm" aria-expanded={previewOpen} onClick={() => setPreviewOpen((open) => !open)}>
              {previewOpen ? toolCardLabel('toolCallOutputPreviewCollapse', t) : toolCardLabel('toolCallOutputPreviewExpand', t)}
            </Button>
          ) : null}
        </section>
      ) : null}
    </div>
  );
}
