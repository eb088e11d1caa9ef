// Loads the tree when the dialog opens, then the chosen file; every answer is tied to the load
// that asked for it, so a late reply of a closed dialog or an older file is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { fetchPackageFile, fetchPackageTree } from '../../api';
import { firstPreviewFile, parentPaths, type FilePreview, type PackageTreeNode } from '../../model';

export interface PackagePreviewState {
  key: string;
  treeState: 'loading' | 'error' | 'ready';
  tree: PackageTreeNode[];
  expanded: ReadonlySet<string>;
  selected?: string;
  fileState: 'idle' | 'loading' | 'error' | 'ready';
  file?: FilePreview;
}

const INITIAL: PackagePreviewState = { key: '', treeState: 'loading', tree: [], expanded: new Set(), fileState: 'idle' };

export function usePackagePreview(skillUuid: string, open: boolean) {
  const { locale } = useLocale();
  const [state, setState] = useState<PackagePreviewState>(INITIAL);
  const epoch = useRef(0);
  const [treeAttempt, setTreeAttempt] = useState(0);

  const loadFile = useCallback(
    (path: string) => {
      const ticket = ++epoch.current;
      setState((current) => {
        const expanded = new Set(current.expanded);
        for (const parent of parentPaths(path)) expanded.add(parent);
        return { ...current, selected: path, expanded, fileState: 'loading', file: undefined };
      });
      fetchPackageFile(skillUuid, path).then(
        (file) => ticket === epoch.current && setState((current) => ({ ...current, fileState: 'ready', file })),
        () => ticket === epoch.current && setState((current) => ({ ...current, fileState: 'error' })),
      );
    },
    [skillUuid],
  );

  // Each opening (and each retry) is its own load; what an older one left is never shown.
  const key = open ? `${skillUuid}\u0000${locale}\u0000${treeAttempt}` : '';
  useEffect(() => {
    const ticket = ++epoch.current;
    if (!key) return;
    fetchPackageTree(skillUuid, locale).then(
      (tree) => {
        if (ticket !== epoch.current) return;
        setState({ ...INITIAL, key, treeState: 'ready', tree });
        const first = firstPreviewFile(tree);
        if (first) loadFile(first.path);
      },
      () => ticket === epoch.current && setState({ ...INITIAL, key, treeState: 'error' }),
    );
  }, [key, skillUuid, locale, loadFile]);
  const view = state.key === key && key !== '' ? state : INITIAL;

  const toggle = useCallback(
    (path: string) =>
      setState((current) => {
        const expanded = new Set(current.expanded);
        if (expanded.has(path)) expanded.delete(path);
        else expanded.add(path);
        return { ...current, expanded };
      }),
    [],
  );

  return {
    state: view,
    toggle,
    select: loadFile,
    retryTree: () => setTreeAttempt((attempt) => attempt + 1),
    retryFile: () => view.selected && loadFile(view.selected),
  };
}
