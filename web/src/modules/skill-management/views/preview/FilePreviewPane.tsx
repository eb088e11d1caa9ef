import { useEffect, useMemo, useState } from 'react';

import { useTranslation } from '../../../../i18n';
import { Badge, Button, Skeleton } from '../../../../ui';
import { formatJsonText, splitFrontMatter, type FilePreview } from '../../model';
import { MetadataTable } from './MetadataTable';
import { CopyButton, HighlightedCode, SkillMarkdown } from './SkillMarkdown';

function PreviewBody({ file }: { file: FilePreview }) {
  const markdown = useMemo(() => (file.previewKind === 'markdown' ? splitFrontMatter(file.content) : undefined), [file]);
  if (markdown) {
    return (
      <>
        {markdown.frontMatter && <MetadataTable data={markdown.frontMatter} />}
        <SkillMarkdown source={markdown.body} />
      </>
    );
  }
  const code = file.previewKind === 'json' ? formatJsonText(file.content) : file.content;
  return (
    <div className="skill-preview-code-block is-file">
      <CopyButton text={file.content} />
      <pre>{file.previewKind === 'text' ? <code>{code}</code> : <HighlightedCode code={code} language={file.language} />}</pre>
    </div>
  );
}

/** Waits two animation frames so a large file's layout does not hold up the loading state. */
function useTwoFrames(key: unknown): boolean {
  const [shownKey, setShownKey] = useState<unknown>(undefined);
  useEffect(() => {
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => setShownKey(key));
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, [key]);
  return shownKey === key;
}

export interface FilePreviewPaneProps {
  selectedPath?: string;
  file?: FilePreview;
  state: 'idle' | 'loading' | 'error' | 'ready';
  onRetry: () => void;
}

export function FilePreviewPane({ selectedPath, file, state, onRetry }: FilePreviewPaneProps) {
  const { t } = useTranslation('skill-management');
  const shown = useTwoFrames(file);
  if (!selectedPath) return <p className="skill-preview-placeholder">{t('viewModal.emptyPreview')}</p>;
  return (
    <div className="skill-preview-file">
      <div className="skill-preview-toolbar">
        <span className="skill-preview-path">{file?.path ?? selectedPath}</span>
        {state === 'ready' && file?.truncated && <Badge tone="warning">{t('viewModal.truncatedBadge')}</Badge>}
      </div>
      {state === 'error' ? (
        <div className="skill-preview-error" role="alert">
          <p>{t('viewModal.loadPreviewError')}</p>
          <Button size="sm" variant="secondary" onClick={onRetry}>
            {t('retry')}
          </Button>
        </div>
      ) : state === 'ready' && file && shown ? (
        <div className="skill-preview-content" data-testid="skill-preview-content">
          <PreviewBody file={file} />
        </div>
      ) : (
        <div className="skill-preview-loading" aria-busy="true">
          <span className="skill-preview-loading-text">{t('viewModal.loadingPreview')}</span>
          <Skeleton />
          <Skeleton />
        </div>
      )}
    </div>
  );
}
