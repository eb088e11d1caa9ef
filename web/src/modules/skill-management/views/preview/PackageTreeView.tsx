// The package tree as an ARIA tree: arrows move, Right/Left open and close, Enter or Space
// toggles a directory or opens a file. Unsafe entries are shown disabled.
import { useMemo, useRef, type KeyboardEvent } from 'react';
import { ChevronRight, FileText, Folder, FolderOpen } from 'lucide-react';

import { cx } from '../../../../ui';
import type { PackageTreeNode } from '../../model';

interface Row {
  node: PackageTreeNode;
  depth: number;
  parent?: string;
}

function visibleRows(nodes: PackageTreeNode[], expanded: ReadonlySet<string>, depth = 0, parent?: string, out: Row[] = []): Row[] {
  for (const node of nodes) {
    out.push({ node, depth, parent });
    if (node.kind === 'directory' && expanded.has(node.path)) visibleRows(node.children, expanded, depth + 1, node.path, out);
  }
  return out;
}

export interface PackageTreeViewProps {
  tree: PackageTreeNode[];
  expanded: ReadonlySet<string>;
  selected?: string;
  label: string;
  unsafeLabel: string;
  onToggle: (path: string) => void;
  onSelect: (node: PackageTreeNode) => void;
}

export function PackageTreeView({ tree, expanded, selected, label, unsafeLabel, onToggle, onSelect }: PackageTreeViewProps) {
  const rows = useMemo(() => visibleRows(tree, expanded), [tree, expanded]);
  const refs = useRef(new Map<string, HTMLLIElement>());
  const focusIndex = Math.max(0, rows.findIndex((row) => row.node.path === selected));
  const focus = (index: number) => refs.current.get(rows[Math.min(rows.length - 1, Math.max(0, index))]?.node.path ?? '')?.focus();

  const activate = (node: PackageTreeNode) => {
    if (node.unsafe) return;
    if (node.kind === 'directory') onToggle(node.path);
    else onSelect(node);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLLIElement>, index: number) => {
    const row = rows[index];
    if (!row) return;
    const { node } = row;
    const open = node.kind === 'directory' && expanded.has(node.path);
    const keys: Record<string, () => void> = {
      ArrowDown: () => focus(index + 1),
      ArrowUp: () => focus(index - 1),
      Home: () => focus(0),
      End: () => focus(rows.length - 1),
      ArrowRight: () => (node.kind === 'directory' && !open && !node.unsafe ? onToggle(node.path) : open ? focus(index + 1) : undefined),
      ArrowLeft: () => (open ? onToggle(node.path) : row.parent !== undefined ? focus(rows.findIndex((r) => r.node.path === row.parent)) : undefined),
      Enter: () => activate(node),
      ' ': () => activate(node),
    };
    const action = keys[event.key];
    if (!action) return;
    event.preventDefault();
    event.stopPropagation();
    action();
  };

  return (
    <ul role="tree" aria-label={label} className="skill-tree">
      {rows.map(({ node, depth }, index) => {
        const open = expanded.has(node.path);
        return (
          <li
            key={node.path}
            ref={(element) => {
              if (element) refs.current.set(node.path, element);
              else refs.current.delete(node.path);
            }}
            role="treeitem"
            aria-level={depth + 1}
            aria-expanded={node.kind === 'directory' ? open : undefined}
            aria-selected={node.path === selected}
            aria-disabled={node.unsafe || undefined}
            title={node.unsafe ? unsafeLabel : node.path}
            tabIndex={index === focusIndex ? 0 : -1}
            data-path={node.path}
            className={cx('skill-tree-row', node.path === selected && 'is-active', node.unsafe && 'is-disabled')}
            style={{ paddingInlineStart: 12 + depth * 16 }}
            onClick={() => activate(node)}
            onKeyDown={(event) => onKeyDown(event, index)}
          >
            {node.kind === 'directory' ? (
              <>
                <ChevronRight size={14} aria-hidden className={cx('skill-tree-chevron', open && 'is-open')} />
                {open ? <FolderOpen size={14} aria-hidden /> : <Folder size={14} aria-hidden />}
              </>
            ) : (
              <FileText size={14} aria-hidden className="skill-tree-file-icon" />
            )}
            <span className="skill-tree-name">{node.name}</span>
          </li>
        );
      })}
    </ul>
  );
}
