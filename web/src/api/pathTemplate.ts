/** Names of the "{name}" parameters of a path template. */
export type PathParamNames<P extends string> = P extends `${string}{${infer Name}}${infer Rest}`
  ? Name | PathParamNames<Rest>
  : never;

export type PathParams<P extends string> = { [K in PathParamNames<P>]: string | number };

/**
 * Fills every "{name}" with the URI-component encoding of its parameter. "." and ".." survive that encoding and
 * would walk the request to another endpoint once the URL is resolved, so they are refused like a missing value.
 */
export function fillPathTemplate(template: string, params: Record<string, string | number | null | undefined> = {}): string {
  return template.replace(/\{([^}]+)\}/g, (_match, name: string) => {
    const value = params[name];
    if (value === undefined || value === null || value === '') throw new Error(`缺少路径参数: ${name}`);
    const text = String(value);
    if (text === '.' || text === '..') throw new Error(`路径参数无效: ${name}`);
    return encodeURIComponent(text);
  });
}
