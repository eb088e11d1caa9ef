/** Names of the "{name}" parameters of a path template. */
export type PathParamNames<P extends string> = P extends `${string}{${infer Name}}${infer Rest}`
  ? Name | PathParamNames<Rest>
  : never;

export type PathParams<P extends string> = { [K in PathParamNames<P>]: string | number };

/** Fills every "{name}" with the URI-component encoding of its parameter. */
export function fillPathTemplate(template: string, params: Record<string, string | number | null | undefined> = {}): string {
  return template.replace(/\{([^}]+)\}/g, (_match, name: string) => {
    const value = params[name];
    if (value === undefined || value === null || value === '') throw new Error(`缺少路径参数: ${name}`);
    return encodeURIComponent(String(value));
  });
}
