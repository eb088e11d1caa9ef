export type ToolIconTone = 'blue' | 'violet' | 'cyan' | 'orange' | 'amber' | 'slate' | 'indigo' | 'rose' | 'purple' | 'sky';

export const toolIconPresets: readonly { name: string; tone: ToolIconTone }[] = [
  { name: 'code', tone: 'blue' },
  { name: 'search', tone: 'violet' },
  { name: 'browser', tone: 'cyan' },
  { name: 'document', tone: 'orange' },
  { name: 'spark', tone: 'amber' },
  { name: 'bot', tone: 'slate' },
  { name: 'database', tone: 'indigo' },
  { name: 'security', tone: 'rose' },
  { name: 'deploy', tone: 'purple' },
  { name: 'review', tone: 'sky' },
];

export type ParsedIconConfig =
  | { type: 'custom'; imageUrl: string; darkImageUrl?: string; svgUrl?: string }
  | { type: 'preset'; icon: string };

function record(value: unknown): Record<string, unknown> | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : undefined;
}

function firstText(sources: (Record<string, unknown> | undefined)[], keys: readonly string[]): string | undefined {
  for (const source of sources) {
    for (const key of keys) {
      const value = source?.[key];
      if (typeof value === 'string' && value.trim()) return value.trim();
    }
  }
  return undefined;
}

const IMAGE_KEYS = ['icon_url', 'iconUrl', 'image_url', 'imageUrl'] as const;
const SVG_KEYS = ['svg_url', 'svgUrl'] as const;
const DARK_KEYS = ['dark_icon_url', 'darkIconUrl'] as const;
// The tool presets, the flask glyph, and the agent avatar presets "agent-1" to "agent-8".
const PRESET_NAMES: ReadonlySet<string> = new Set([
  ...toolIconPresets.map((preset) => preset.name),
  'flask',
  ...Array.from({ length: 8 }, (_, index) => `agent-${index + 1}`),
]);

/** Reads an avatar's icon configuration: a custom image, a named preset, or nothing usable. */
export function parseIconConfig(value: unknown): ParsedIconConfig | undefined {
  const config = record(value);
  if (!config) return undefined;
  const custom = record(config.custom);
  const imageUrl = firstText([custom, config], IMAGE_KEYS) ?? firstText([custom], SVG_KEYS);
  if (config.type === 'custom' && imageUrl) {
    const darkImageUrl = firstText([custom, config], DARK_KEYS);
    const svgUrl = firstText([custom, config], SVG_KEYS);
    return { type: 'custom', imageUrl, ...(darkImageUrl ? { darkImageUrl } : {}), ...(svgUrl ? { svgUrl } : {}) };
  }
  const presetIcon = record(config.preset)?.icon;
  const icon = typeof presetIcon === 'string' && presetIcon.trim() ? presetIcon.trim() : typeof config.icon === 'string' ? config.icon.trim() : '';
  return PRESET_NAMES.has(icon) ? { type: 'preset', icon } : undefined;
}
