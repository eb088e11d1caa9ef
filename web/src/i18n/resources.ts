import type { Resource, ResourceLanguage } from 'i18next';

const MODULE_PATH = /^\.\/locales\/(zh-CN|en-US)\/([^/]+)\.json$/;

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/**
 * Turns the bundled locale files (keyed by their path below this folder) into i18next
 * resources. A path outside the language/namespace layout or a file whose content is not a
 * key tree is a build fault, so it fails loudly.
 */
export function buildResources(modules: Record<string, unknown>): { resources: Resource; namespaces: string[] } {
  const resources: Record<string, ResourceLanguage> = {};
  const namespaces: string[] = [];
  for (const [key, module] of Object.entries(modules)) {
    const match = MODULE_PATH.exec(key);
    if (!match) throw new Error(`无法识别国际化资源路径: ${key}`);
    const [, language, namespace] = match as unknown as [string, string, string];
    const content = isPlainObject(module) && 'default' in module ? module.default : module;
    if (!isPlainObject(content)) throw new Error(`国际化资源未导出命名空间 ${namespace}: ${key}`);
    (resources[language] ??= {})[namespace] = content;
    if (language === 'zh-CN') namespaces.push(namespace);
  }
  return { resources, namespaces };
}
