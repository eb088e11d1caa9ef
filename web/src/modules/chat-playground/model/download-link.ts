const DOWNLOAD_WORD = /(?:^|[/._-])(?:download|attachments?|asset|files?|export|artifact)(?:$|[/._-])/i;
const DOWNLOAD_EXTENSION = /\.(?:csv|docx?|html|json|log|md|pdf|pptx?|txt|xlsx?|zip)$/i;
const DOWNLOAD_TEXT = /下载|附件|文件|导出|\b(?:download|attachment|file)\b/i;

/** A link that fetches a file rather than a page gets a file badge. */
export function isDownloadLink(href: string, text: string): boolean {
  const path = href.split(/[?#]/, 1)[0] ?? '';
  return DOWNLOAD_WORD.test(href) || DOWNLOAD_EXTENSION.test(path) || DOWNLOAD_TEXT.test(text);
}
