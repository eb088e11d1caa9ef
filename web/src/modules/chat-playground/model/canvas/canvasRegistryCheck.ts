import { CANVAS_BLOCK_COMPONENTS } from '../../../../chat';

/** The block types whose component is missing from a registry. */
export function missingCanvasBlockTypes(registry: Readonly<Record<string, unknown>>): string[] {
  return Object.entries(CANVAS_BLOCK_COMPONENTS)
    .filter(([, component]) => !Object.hasOwn(registry, component) || typeof registry[component] !== 'function')
    .map(([type]) => type);
}

/** Refuses to start with a registry that cannot draw every block type the engine produces. */
export function assertCanvasBlockRegistry(registry: Readonly<Record<string, unknown>>): void {
  const missing = missingCanvasBlockTypes(registry);
  if (missing.length > 0) throw new Error(`Missing Agent UI block renderer(s): ${missing.join(', ')}`);
}
