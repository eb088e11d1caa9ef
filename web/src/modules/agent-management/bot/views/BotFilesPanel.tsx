// The files of the shared conversation, 20 to a page. One load runs at a time; a page asked for
// meanwhile is loaded right after it. Downloads go one at a time through the save dialog in the
// desktop shell, else a temporary link.
import { useCallback, useEffect, useRef, useState } from 'react';

import { downloadSessionAttachment, listSessionAttachments, type SessionAsset } from '../../../../chat';
import { HttpError } from '../../../../http';
import { useLocale } from '../../../../i18n';
import { Button, ErrorStateCard, FileTypeBadge, LoadingSpinner, StateEmpty, toast } from '../../../../ui';
import { saveOrDownload } from '../../../chat-playground';

export const BOT_FILES_PAGE_SIZE = 20;

interface FilesState {
  items: SessionAsset[];
  page: number;
  pageCount: number;
  loaded: boolean;
  failed: boolean;
}

const gone = (error: unknown) => error instanceof HttpError && (error.status === 403 || (error.status === 404 && error.errorCode === 'session_not_found'));

function formatSize(bytes: number | undefined): string {
  if (bytes === undefined) return '';
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

export interface BotFilesPanelProps {
  sessionUuid: string;
  /** Moves on whenever the conversation may have new files (a message sent, an answer finished). */
  changeKey: number;
  onFocusMessage: (messageUuid: string) => void;
}

export function BotFilesPanel({ sessionUuid, changeKey, onFocusMessage }: BotFilesPanelProps) {
  const { t, formatDate } = useLocale('chat');
  const [files, setFiles] = useState<FilesState>({ items: [], page: 1, pageCount: 1, loaded: false, failed: false });
  const [downloading, setDownloading] = useState<string | null>(null);
  const running = useRef(false);
  const wanted = useRef<number | null>(null);
  const mounted = useRef(true);
  const shownPage = useRef(1);

  const load = useCallback(
    async (page: number) => {
      if (running.current) {
        wanted.current = page;
        return;
      }
      running.current = true;
      try {
        let reply = await listSessionAttachments({ sessionUuid, page, pageSize: BOT_FILES_PAGE_SIZE });
        // A page past the end moves to the last one.
        if (reply.items.length === 0 && reply.pageCount > 0 && page > reply.pageCount) reply = await listSessionAttachments({ sessionUuid, page: reply.pageCount, pageSize: BOT_FILES_PAGE_SIZE });
        shownPage.current = reply.page;
        if (mounted.current) setFiles({ items: reply.items, page: reply.page, pageCount: Math.max(1, reply.pageCount), loaded: true, failed: false });
      } catch (error) {
        if (mounted.current) setFiles((previous) => (gone(error) ? { items: [], page: 1, pageCount: 1, loaded: true, failed: false } : { ...previous, loaded: true, failed: true }));
      } finally {
        running.current = false;
        const next = wanted.current;
        wanted.current = null;
        if (next !== null && mounted.current) void load(next);
      }
    },
    [sessionUuid],
  );

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  // Loaded when the panel opens and again, on the page shown, whenever the conversation's files may have changed.
  useEffect(() => {
    void load(shownPage.current);
  }, [load, changeKey]);

  const download = async (file: SessionAsset) => {
    if (downloading) return;
    setDownloading(file.assetUuid);
    const fallback = t('attachmentFileFallbackName');
    try {
      const reply = await downloadSessionAttachment({ sessionUuid, attachment: { kind: 'internal_asset', assetUuid: file.assetUuid, type: file.type, ...(file.name ? { name: file.name } : {}) }, showErrorToast: false });
      if (!reply) throw new Error('No file');
      await saveOrDownload(reply.blob, reply.fileName || file.name || fallback, t('bot.fileDownloadFailed'));
    } catch {
      toast.error(t('bot.fileDownloadFailed'));
    } finally {
      if (mounted.current) setDownloading(null);
    }
  };

  if (!files.loaded) return <LoadingSpinner size="sm" className="bot-workspace__spinner" />;
  if (files.failed) {
    return (
      <ErrorStateCard
        title={t('bot.filesFailed')}
        action={
          <Button variant="secondary" size="sm" onClick={() => void load(files.page)}>
            {t('bot.retry')}
          </Button>
        }
      />
    );
  }
  if (files.items.length === 0) return <StateEmpty variant="list" title={t('bot.noFiles')} description={t('bot.noFilesHint')} />;
  return (
    <div className="bot-workspace__files">
      <ul className="bot-workspace__file-list">
        {files.items.map((file) => {
          const name = file.name?.trim() || t('attachmentFileFallbackName');
          const time = file.createdAt ? Date.parse(file.createdAt) : NaN;
          return (
            <li key={file.assetUuid} className="bot-workspace__file">
              <FileTypeBadge fileName={name} size="sm" />
              <div className="bot-workspace__file-text">
                <span className="bot-workspace__file-name">{name}</span>
                <span className="bot-workspace__file-meta">
                  {[formatSize(file.size), Number.isFinite(time) ? formatDate(time, { dateStyle: 'medium', timeStyle: 'short' }) : ''].filter(Boolean).join(' · ')}
                </span>
              </div>
              {file.messageUuid ? (
                <Button variant="ghost" size="sm" onClick={() => onFocusMessage(file.messageUuid ?? '')}>
                  {t('bot.viewFileMessage')}
                </Button>
              ) : null}
              <Button variant="secondary" size="sm" disabled={downloading !== null} aria-label={t('bot.download', { name })} onClick={() => void download(file)}>
                ↓
              </Button>
            </li>
          );
        })}
      </ul>
      {files.pageCount > 1 ? (
        <nav className="bot-workspace__pages">
          <Button variant="ghost" size="sm" disabled={files.page <= 1} onClick={() => void load(files.page - 1)}>
            {t('bot.previousPage')}
          </Button>
          <span>{t('bot.pageNumber', { page: files.page, count: files.pageCount })}</span>
          <Button variant="ghost" size="sm" disabled={files.page >= files.pageCount} onClick={() => void load(files.page + 1)}>
            {t('bot.nextPage')}
          </Button>
        </nav>
      ) : null}
    </div>
  );
}
