import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { downloadSessionAttachment, listSessionAttachments, type SessionAsset, type SessionAttachmentPage } from '../../../../chat';
import { FileTypeBadge, Modal, Pagination, toast } from '../../../../ui';
import { fileMetaLine } from '../../model/sessionFileMeta';
import { saveBlob } from '../playground/saveBlob';
import './sessionFiles.css';

const PAGE_SIZE = 5;

/** The session's files, five a page, each downloadable. */
export function SessionFilesModal(props: { sessionUuid: string; onClose: () => void }) {
  const { t, i18n } = useTranslation('chat');
  const [page, setPage] = useState(1);
  const [result, setResult] = useState<{ page: number; reply?: SessionAttachmentPage; failed?: boolean }>({ page: 0 });
  const [downloading, setDownloading] = useState<string | undefined>(undefined);
  useEffect(() => {
    let alive = true;
    listSessionAttachments({ page, pageSize: PAGE_SIZE, sessionUuid: props.sessionUuid }).then(
      (reply) => alive && setResult({ page, reply }),
      () => alive && setResult({ page, failed: true }),
    );
    return () => {
      alive = false;
    };
  }, [page, props.sessionUuid]);
  const loading = result.page !== page;
  const download = (file: SessionAsset) => {
    setDownloading(file.assetUuid);
    const attachment = { kind: 'internal_asset' as const, assetUuid: file.assetUuid, type: file.type, ...(file.name ? { name: file.name } : {}) };
    downloadSessionAttachment({ attachment, sessionUuid: props.sessionUuid, showErrorToast: false })
      .then((got) => got && saveBlob(got.blob, got.fileName ?? file.name ?? file.assetUuid))
      .catch(() => toast.error(t('files.downloadFailed')))
      .finally(() => setDownloading(undefined));
  };
  const fallbackType = (type: SessionAsset['type']) => t(type === 'image' ? 'files.typeImage' : type === 'video' ? 'files.typeVideo' : 'files.typeFile');
  const reply = result.reply;
  return (
    <Modal
      open
      title={t('files.title')}
      closeLabel={t('files.close')}
      onClose={props.onClose}
      footer={
        reply ? (
          <div className="chat-playground-page__attachment-footer">
            <span>{t('files.count', { count: reply.total })}</span>
            <Pagination currentPage={page} pageCount={reply.pageCount} onPageChange={setPage} compact label={t('files.pagination')} previousLabel={t('files.previous')} nextLabel={t('files.next')} />
          </div>
        ) : undefined
      }
    >
      <div className="chat-playground-page__attachment-modal">
        {loading ? (
          <p>{t('files.loading')}</p>
        ) : result.failed ? (
          <p role="alert">{t('files.loadFailed')}</p>
        ) : !reply || reply.items.length === 0 ? (
          <p>{t('files.empty')}</p>
        ) : (
          <ul className="chat-playground-page__attachment-list">
            {reply.items.map((file) => {
              const name = file.name?.trim() || t(file.type === 'video' ? 'files.videoFallbackName' : 'files.fileFallbackName');
              return (
                <li key={file.assetUuid} className="chat-playground-page__attachment-card">
                  <FileTypeBadge fileName={file.name ?? ''} fallbackLabel={fallbackType(file.type)} />
                  <span className="chat-playground-page__attachment-name">{name}</span>
                  <span className="chat-playground-page__attachment-meta">{fileMetaLine(file, t, i18n.language)}</span>
                  <button type="button" disabled={downloading === file.assetUuid} aria-label={t('files.download', { name })} onClick={() => download(file)}>
                    ↓
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </Modal>
  );
}
