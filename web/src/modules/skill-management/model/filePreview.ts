// One package file as the preview shows it, read from a file reply of any shape.

export type PreviewKind = 'markdown' | 'json' | 'code' | 'text';

export interface FilePreview {
  path: string;
  content: string;
  contentType?: string;
  previewKind: PreviewKind;
  language?: string;
  truncated: boolean;
}

const EXTENSION_LANGUAGES: Readonly<Record<string, string>> = {
  json: 'json',
  yaml: 'yaml',
  yml: 'yaml',
  ts: 'typescript',
  tsx: 'tsx',
  js: 'javascript',
  jsx: 'jsx',
  css: 'css',
  scss: 'scss',
  html: 'markup',
  htm: 'markup',
  xml: 'markup',
  svg: 'markup',
  sh: 'bash',
  bash: 'bash',
  zsh: 'bash',
  env: 'bash',
  ps1: 'powershell',
  py: 'python',
  toml: 'toml',
  ini: 'ini',
};

const TYPE_LANGUAGES: readonly [string, string][] = [
  ['json', 'json'],
  ['yaml', 'yaml'],
  ['typescript', 'typescript'],
  ['javascript', 'javascript'],
  ['css', 'css'],
  ['html', 'markup'],
  ['xml', 'markup'],
  ['powershell', 'powershell'],
  ['shell', 'bash'],
];

function extensionOf(path: string): string {
  const name = path.split('/').pop() ?? '';
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

export function previewLanguage(path: string, contentType = ''): string | undefined {
  const byExtension = EXTENSION_LANGUAGES[extensionOf(path)];
  if (byExtension) return byExtension;
  const type = contentType.toLowerCase();
  return TYPE_LANGUAGES.find(([word]) => type.includes(word))?.[1];
}

export function previewKind(path: string, contentType = ''): PreviewKind {
  const type = contentType.toLowerCase();
  const extension = extensionOf(path);
  if (type.includes('markdown') || extension === 'md' || extension === 'markdown') return 'markdown';
  if (type.includes('json') || extension === 'json') return 'json';
  return previewLanguage(path, contentType) ? 'code' : 'text';
}

function firstString(record: Record<string, unknown>, keys: readonly string[]): string | undefined {
  for (const key of keys) if (typeof record[key] === 'string') return record[key];
  return undefined;
}

/** A file reply: the content itself as text, or an object naming it. */
export function readFilePreview(reply: unknown, requestedPath: string): FilePreview {
  const record = typeof reply === 'object' && reply !== null && !Array.isArray(reply) ? (reply as Record<string, unknown>) : undefined;
  const content = typeof reply === 'string' ? reply : record ? (firstString(record, ['content', 'text', 'data', 'body']) ?? '') : '';
  const path = (record && typeof record.path === 'string' && record.path) || requestedPath;
  const contentType = record ? firstString(record, ['content_type', 'contentType', 'mime_type', 'mimeType']) : undefined;
  const truncated = record?.truncated === true || record?.is_truncated === true;
  const kind = previewKind(path, contentType);
  const language = kind === 'json' ? 'json' : kind === 'code' ? previewLanguage(path, contentType) : undefined;
  return { path, content, contentType, previewKind: kind, language, truncated };
}

/** JSON re-indented with two spaces when it parses, else as it came. */
export function formatJsonText(content: string): string {
  try {
    return JSON.stringify(JSON.parse(content), null, 2);
  } catch {
    return content;
  }
}
