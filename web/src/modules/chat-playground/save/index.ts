export { safeDownloadName } from './safe-download-name';
export { DOWNLOAD_URL_LIFETIME_MS, SAVE_PIECE_BYTES, downloadViaAnchor, saveFileNatively, saveOrDownload, trySaveOrDownload } from './saveFileNatively';
