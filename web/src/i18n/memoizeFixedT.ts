import type { i18n as I18n } from 'i18next';

/** Enough for every fixed text of the app; keys built from outside data cannot make it grow without end. */
export const FIXED_TEXT_CACHE_LIMIT = 4_000;

type FixedT = ReturnType<I18n['getFixedT']>;

/** Options made of strings, numbers and booleans only (a count, a name): the text follows from them. */
function plainOptions(value: unknown): value is Record<string, string | number | boolean> {
  if (typeof value !== 'object' || value === null || Array.isArray(value) || Object.getPrototypeOf(value) !== Object.prototype) return false;
  return Object.values(value).every((entry) => typeof entry === 'string' || typeof entry === 'number' || typeof entry === 'boolean');
}

function nsPart(ns: unknown): string {
  return Array.isArray(ns) ? ns.join(',') : String(ns ?? '');
}

/**
 * Keeps the texts that `t(key)` resolved, without options or with plain ones (a count, a
 * name), per language, namespace and key prefix. One lookup goes through the whole resolution
 * chain (option merging, language hierarchy, plural and nesting checks): some tens of
 * microseconds, which a screen that re-renders while an answer streams pays hundreds of times a
 * second. The texts only change with the language or the loaded resources, so both empty the
 * cache.
 */
export function memoizeFixedT(instance: I18n): void {
  const texts = new Map<string, string>();
  const forget = () => texts.clear();
  instance.on('languageChanged', forget);
  instance.on('initialized', forget);
  instance.store.on('added', forget);
  instance.store.on('removed', forget);

  const original = instance.getFixedT.bind(instance);
  const getFixedT = (...args: Parameters<I18n['getFixedT']>): FixedT => {
    const fixed = original(...args);
    const [lng, ns, keyPrefix] = args;
    const scope = `${nsPart(lng)}\u0000${nsPart(ns)}\u0000${keyPrefix ?? ''}\u0000`;
    const memo = (key: unknown, ...rest: unknown[]): unknown => {
      const call = fixed as unknown as (...all: unknown[]) => unknown;
      const options = rest[0];
      if (typeof key !== 'string' || rest.length > 1 || (rest.length === 1 && !plainOptions(options))) return call(key, ...rest);
      // Without a fixed language the current one decides.
      const id = `${lng ? '' : instance.language}\u0000${scope}${key}${rest.length === 1 ? `\u0000${JSON.stringify(options)}` : ''}`;
      const known = texts.get(id);
      if (known !== undefined) return known;
      const text = call(key, ...rest);
      if (typeof text === 'string') {
        if (texts.size >= FIXED_TEXT_CACHE_LIMIT) texts.clear();
        texts.set(id, text);
      }
      return text;
    };
    // The fixed function's own fields (language, namespace, prefix) are read by react-i18next.
    return Object.assign(memo, fixed) as unknown as FixedT;
  };
  instance.getFixedT = getFixedT as I18n['getFixedT'];
}
