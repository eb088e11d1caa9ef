import { Bot, Code, Database, FileText, FlaskConical, Globe, Rocket, Search, Shield, Sparkles, type LucideIcon } from 'lucide-react';

import { toolIconPresets } from '../../model/tool-calls/parseIconConfig';

const GLYPHS: Readonly<Record<string, LucideIcon>> = {
  search: Search,
  browser: Globe,
  document: FileText,
  spark: Sparkles,
  database: Database,
  security: Shield,
  flask: FlaskConical,
  deploy: Rocket,
  bot: Bot,
};

/** The 18-pixel line glyph of a preset icon; any other name, code and review among them, draws the code glyph. */
export function renderPresetIcon(name: string) {
  const Glyph = Object.hasOwn(GLYPHS, name) ? (GLYPHS[name] as LucideIcon) : Code;
  const tone = toolIconPresets.find((preset) => preset.name === name)?.tone ?? 'blue';
  return <Glyph className={`chat-preset-icon chat-preset-icon--${tone}`} size={18} strokeWidth={1.6} aria-hidden="true" />;
}
