// Test support: every locale file, the start-up ones and those that travel with screens.
import type { ResourceLanguage } from 'i18next';

import { SUPPORTED_LOCALES } from '../languages';
import { mergeTexts } from '../mergeTexts';
import type { ScreenTexts } from '../registerScreenTexts';

type Tree = ResourceLanguage;

const EAGER = import.meta.glob<Tree>('../locales/*/*.json', { eager: true, import: 'default' });
const LAZY = import.meta.glob<Tree>('../locales/*/lazy/*/*.json', { eager: true, import: 'default' });
const LAZY_PATH = /^\.\.\/locales\/(zh-CN|en-US)\/lazy\/([^/]+)\/([^/]+)\.json$/;

export interface ScreenTextFile {
  language: string;
  namespace: string;
  screen: string;
  tree: Tree;
}

/** The texts that travel with screens, one entry per language, namespace and screen. */
export function screenTextFiles(): ScreenTextFile[] {
  return Object.entries(LAZY).map(([path, tree]) => {
    const match = LAZY_PATH.exec(path);
    if (!match) throw new Error(`unexpected screen text file ${path}`);
    const [, language, namespace, screen] = match as unknown as [string, string, string, string];
    return { language, namespace, screen, tree };
  });
}

/** The screens' texts with both languages side by side, as the screens register them. */
export function screenTexts(): Array<{ namespace: string; screen: string; texts: ScreenTexts }> {
  const files = screenTextFiles();
  const screens = new Set(files.map((file) => `${file.namespace}/${file.screen}`));
  return [...screens].map((id) => {
    const [namespace, screen] = id.split('/') as [string, string];
    const tree = (language: string) => {
      const file = files.find((f) => f.language === language && f.namespace === namespace && f.screen === screen);
      if (!file) throw new Error(`screen texts ${id} lack ${language}`);
      return file.tree;
    };
    const [zh, en] = SUPPORTED_LOCALES.map(tree) as [Tree, Tree];
    return { namespace, screen, texts: { 'zh-CN': zh, 'en-US': en } };
  });
}

/** The start-up texts of a namespace. */
export function eagerTexts(language: string, namespace: string): Tree | undefined {
  return EAGER[`../locales/${language}/${namespace}.json`];
}

/** A namespace as a fully loaded page holds it: start-up texts and every screen's texts merged. */
export function namespaceTexts(language: string, namespace: string): Tree {
  return screenTextFiles()
    .filter((file) => file.language === language && file.namespace === namespace)
    .reduce((tree, file) => mergeTexts(tree, file.tree), eagerTexts(language, namespace) ?? {});
}
