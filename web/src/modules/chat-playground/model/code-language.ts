const LANGUAGE_ALIASES: Readonly<Record<string, string>> = {
  cjs: 'javascript',
  js: 'javascript',
  mjs: 'javascript',
  console: 'bash',
  sh: 'bash',
  shell: 'bash',
  htm: 'markup',
  html: 'markup',
  jsonc: 'json',
  py: 'python',
  ps1: 'powershell',
  pwsh: 'powershell',
  ts: 'typescript',
  yml: 'yaml',
};

const SHELL_LANGUAGES: ReadonlySet<string> = new Set(['bash', 'console', 'shell', 'sh', 'terminal', 'zsh']);

const FILE_EXTENSIONS: Readonly<Record<string, string>> = {
  bash: 'sh',
  c: 'c',
  cpp: 'cpp',
  csharp: 'cs',
  css: 'css',
  diff: 'diff',
  go: 'go',
  java: 'java',
  javascript: 'js',
  json: 'json',
  jsx: 'jsx',
  kotlin: 'kt',
  markdown: 'md',
  markup: 'html',
  php: 'php',
  powershell: 'ps1',
  python: 'py',
  ruby: 'rb',
  rust: 'rs',
  sql: 'sql',
  swift: 'swift',
  toml: 'toml',
  tsx: 'tsx',
  typescript: 'ts',
  yaml: 'yaml',
};

/** The language of a fence's info string: its first word, lower-cased, with the usual aliases folded. */
export function normalizeCodeLanguage(info: string | undefined): string {
  const word = (info ?? '').trim().split(/\s+/, 1)[0]?.toLowerCase() ?? '';
  if (!word) return 'text';
  return LANGUAGE_ALIASES[word] ?? word;
}

export function isShellLanguage(language: string | undefined): boolean {
  return SHELL_LANGUAGES.has((language ?? '').trim().toLowerCase());
}

/** The name a downloaded code block gets: "file." and the language's usual extension. */
export function codeFileName(language: string): string {
  return `file.${FILE_EXTENSIONS[language] ?? 'txt'}`;
}

/** Shell output grows without bound while it streams; only its tail is worth drawing. */
export const STREAMING_SHELL_TAIL = 3_200;

export function streamingShellTail(code: string): string {
  return code.length <= STREAMING_SHELL_TAIL ? code : code.slice(-STREAMING_SHELL_TAIL).trimStart();
}
