// Names derived from what the user types or picks.

/** The editor's name field keeps ASCII letters, digits, "_" and "-" only. */
export function sanitizeSkillName(typed: string): string {
  return typed.replace(/[^A-Za-z0-9_-]/g, '');
}

/** An uploaded package's skill name: the file name without its archive ending. */
export function skillNameFromPackageFile(fileName: string): string {
  return fileName.replace(/(\.zip|\.tar\.gz|\.tgz)$/i, '').trim() || 'imported_skill';
}

/** The saved archive's name: the skill's name (else uuid) made safe, with ".zip". */
export function skillDownloadFileName(name: string | undefined, uuid: string): string {
  const base = (name || uuid).replace(/[^A-Za-z0-9_-]+/g, '_').replace(/^_+|_+$/g, '');
  return `${base || 'skill'}.zip`;
}

/** The two-line YAML header the editor previews. */
export function yamlHeaderPreview(name: string, description: string): string {
  const line = (value: string) => value.replace(/\s+/g, ' ').trim();
  return `name: ${line(name)}\ndescription: ${line(description)}`;
}
