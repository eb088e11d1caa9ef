import { Check, Copy, Download } from 'lucide-react';
import { memo, useState } from 'react';

import { useTranslation } from '../../../../i18n';
import { useCopyToClipboard } from '../../../../ui';
import { codeFileName } from '../../model/code-language';
import { saveOrDownload } from '../../save';
import { CodeView } from './CodeView';

/** A fenced block: language, copy and download, then the highlighted body (plain while still streaming). */
export const MarkdownCodeBlock = memo(function MarkdownCodeBlock({ code, language, incomplete }: { code: string; language: string; incomplete: boolean }) {
  const { t } = useTranslation('chat');
  const copy = useCopyToClipboard();
  const [copied, setCopied] = useState(false);
  const onCopy = () => {
    void copy(code).then((done) => {
      setCopied(done);
      if (done) window.setTimeout(() => setCopied(false), 2_000);
    });
  };
  const onDownload = () => {
    void saveOrDownload(new Blob([code], { type: 'text/plain;charset=utf-8' }), codeFileName(language), t('render.saveFailed'));
  };
  return (
    <div className="collaboration-chat-panel__code-block" data-streamdown="code-block" data-streamdown-incomplete={incomplete ? 'true' : undefined}>
      <div className="collaboration-chat-panel__code-header">
        <span className="collaboration-chat-panel__code-language">{language}</span>
        <span className="collaboration-chat-panel__code-actions">
          <button type="button" className="collaboration-chat-panel__code-action" onClick={onCopy} aria-label={copied ? t('render.copied') : t('render.copyCode')} title={copied ? t('render.copied') : t('render.copyCode')}>
            {copied ? <Check size={14} aria-hidden /> : <Copy size={14} aria-hidden />}
          </button>
          <button type="button" className="collaboration-chat-panel__code-action" onClick={onDownload} aria-label={t('render.downloadCode')} title={t('render.downloadCode')}>
            <Download size={14} aria-hidden />
          </button>
        </span>
      </div>
      <pre className="collaboration-chat-panel__code-body">
        <CodeView code={code} language={language} complete={!incomplete} />
      </pre>
    </div>
  );
});
