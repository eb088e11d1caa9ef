// The package's file tree from a tree reply of any shape. Paths are normalised (empty parts
// dropped); an entry whose path has a "." or ".." segment or a backslash is kept visible but
// marked unsafe, and the preview never asks the backend for it.

export interface PackageTreeNode {
  name: string;
  path: string;
  kind: 'directory' | 'file';
  children: PackageTreeNode[];
  /** The entry names a path the preview will not request. */
  unsafe: boolean;
}

const CHILD_MEMBERS = ['data', 'items', 'tree', 'files', 'entries', 'children'] as const;
const PATH_MEMBERS = ['path', 'file_path', 'filename', 'name'] as const;
// A hostile reply cannot make the tree unbounded.
const MAX_ENTRIES = 5_000;
const MAX_DEPTH = 32;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function childList(value: unknown): unknown[] | undefined {
  if (Array.isArray(value)) return value;
  if (!isRecord(value)) return undefined;
  for (const member of CHILD_MEMBERS) {
    const list = value[member];
    if (Array.isArray(list)) return list;
  }
  return undefined;
}

export function isUnsafeTreePath(path: string): boolean {
  return path.includes('\\') || path.split('/').some((part) => part === '.' || part === '..');
}

interface FlatEntry {
  parts: string[];
  kind: 'directory' | 'file';
  unsafe: boolean;
}

function readEntries(list: unknown[], prefix: string[], depth: number, out: FlatEntry[]): void {
  for (const entry of list) {
    if (out.length >= MAX_ENTRIES) return;
    let path: string | undefined;
    let directory = false;
    let children: unknown[] | undefined;
    if (typeof entry === 'string') path = entry;
    else if (isRecord(entry)) {
      for (const member of PATH_MEMBERS) {
        if (typeof entry[member] === 'string') {
          path = entry[member];
          break;
        }
      }
      children = childList(entry);
      const type = typeof entry.type === 'string' ? entry.type.toLowerCase() : '';
      directory = type === 'directory' || type === 'dir' || entry.is_dir === true || (children !== undefined && children.length > 0 && !(path ?? '').includes('.'));
    }
    if (path === undefined) continue;
    const ownParts = path.split('/').filter((part) => part !== '');
    // Children of a nested reply may name their paths from the root or relative to the parent.
    const parts = prefix.length > 0 && !startsWith(ownParts, prefix) ? [...prefix, ...ownParts] : ownParts;
    if (parts.length === 0) continue;
    out.push({ parts, kind: directory ? 'directory' : 'file', unsafe: isUnsafeTreePath(path) });
    if (children && depth < MAX_DEPTH) readEntries(children, parts, depth + 1, out);
  }
}

function startsWith(parts: string[], prefix: string[]): boolean {
  return prefix.every((part, index) => parts[index] === part);
}

function sortLevel(nodes: PackageTreeNode[], collator: Intl.Collator): PackageTreeNode[] {
  nodes.sort((a, b) => (a.kind === b.kind ? collator.compare(a.name, b.name) : a.kind === 'directory' ? -1 : 1));
  for (const node of nodes) sortLevel(node.children, collator);
  return nodes;
}

/** The tree of a reply; `locale` orders names within a level. */
export function buildPackageTree(reply: unknown, locale?: string): PackageTreeNode[] {
  let list = childList(reply);
  if (!list || list.length === 0) list = reply === undefined || reply === null ? [] : [reply];
  const entries: FlatEntry[] = [];
  readEntries(list, [], 0, entries);
  const roots: PackageTreeNode[] = [];
  const byPath = new Map<string, PackageTreeNode>();
  for (const entry of entries) {
    let level = roots;
    entry.parts.forEach((name, index) => {
      const path = entry.parts.slice(0, index + 1).join('/');
      const last = index === entry.parts.length - 1;
      let node = byPath.get(path);
      if (!node) {
        node = { name, path, kind: last ? entry.kind : 'directory', children: [], unsafe: isUnsafeTreePath(path) };
        byPath.set(path, node);
        level.push(node);
      } else if (!last) node.kind = 'directory';
      if (last && entry.unsafe) node.unsafe = true;
      level = node.children;
    });
  }
  return sortLevel(roots, new Intl.Collator(locale));
}

function* depthFirstFiles(nodes: PackageTreeNode[]): Generator<PackageTreeNode> {
  for (const node of nodes) {
    if (node.kind === 'file') yield node;
    else yield* depthFirstFiles(node.children);
  }
}

/** The file the preview opens first: "skill.md" (any case), else the first file; never an unsafe one. */
export function firstPreviewFile(tree: PackageTreeNode[]): PackageTreeNode | undefined {
  const files = [...depthFirstFiles(tree)].filter((file) => !file.unsafe);
  return files.find((file) => file.name.toLowerCase() === 'skill.md') ?? files[0];
}

/** The directory paths that hold a file path. */
export function parentPaths(path: string): string[] {
  const parts = path.split('/');
  return parts.slice(0, -1).map((_, index) => parts.slice(0, index + 1).join('/'));
}
