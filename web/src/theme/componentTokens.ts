// Colours of single features, keyed by CSS custom property. Both themes define every
// property, so switching themes replaces each value rather than leaving stale ones behind.

type Pair = readonly [light: string, dark: string];
type Group = Record<string, Pair>;

function expand(prefix: string, group: Group): Array<readonly [string, Pair]> {
  return Object.entries(group).map(([name, pair]) => [`${prefix}${name}`, pair] as const);
}

// Agent canvas blocks: one tone per block kind, four roles per tone.
const RENDER_TONES: Record<string, readonly [hue: number, saturation: number]> = {
  card: [218, 14], table: [216, 18], metric: [222, 70], chart: [199, 72], info: [218, 76], success: [148, 55],
  warning: [36, 85], danger: [0, 62], code: [225, 20], tag: [260, 45], progress: [210, 75], quote: [30, 30],
};

function renderTokens(): Group {
  const group: Group = {};
  for (const [kind, [hue, sat]] of Object.entries(RENDER_TONES)) {
    group[`${kind}-bg`] = [`hsl(${hue} ${sat}% 97%)`, `hsl(${hue} ${Math.min(sat, 40)}% 14%)`];
    group[`${kind}-border`] = [`hsl(${hue} ${sat}% 86%)`, `hsl(${hue} ${Math.min(sat, 40)}% 26%)`];
    group[`${kind}-text`] = [`hsl(${hue} ${sat}% 28%)`, `hsl(${hue} ${sat}% 80%)`];
    group[`${kind}-accent`] = [`hsl(${hue} ${sat}% 48%)`, `hsl(${hue} ${sat}% 64%)`];
  }
  return group;
}

const componentPairs: Array<readonly [string, Pair]> = [
  ...expand('--color-agent-render-', renderTokens()),
  ...expand('--color-chat-insight-', {
    'panel-bg': ['#ffffff', '#171b21'], 'panel-border': ['#e4e7ec', '#2a3039'], title: ['#1d2230', '#eef1f6'],
    text: ['#404857', '#c3c9d3'], muted: ['#8a919d', '#7b8491'], accent: ['#4176e6', '#6f97ef'],
    success: ['#2f9e64', '#4cc585'], warning: ['#d98b1c', '#f0b252'], danger: ['#c54f4f', '#f08f9d'],
    'chip-bg': ['#f1f4f9', '#222833'], 'chip-text': ['#3e4a5e', '#b9c3d2'], 'bar-track': ['#edf0f4', '#262c35'],
    'bar-fill': ['#6a8ff0', '#5d86e9'], divider: ['#eceef2', '#242a32'], hover: ['#f6f8fb', '#1f242c'],
    'shadow-color': ['rgba(17, 20, 24, 0.08)', 'rgba(0, 0, 0, 0.4)'],
  }),
  ...expand('--color-chat-fixed-', { 'header-bg': ['#ffffff', '#15191e'], 'composer-bg': ['#ffffff', '#1a1e25'] }),
  ...expand('--color-client-download-', {
    'card-bg': ['#ffffff', '#1a1e25'], 'card-border': ['#e3e6eb', '#2b313a'], 'card-hover': ['#f7f9fc', '#20252d'],
    'platform-icon': ['#2b3240', '#dfe4eb'], 'version-text': ['#6b7380', '#96a0ad'], 'badge-bg': ['#eaf0fd', '#1c2a45'],
    'badge-text': ['#315fc7', '#9dbaf5'], 'qr-bg': ['#ffffff', '#f5f7fa'],
  }),
  ...expand('--color-code-', {
    comment: ['#6a737d', '#8b949e'], punctuation: ['#4b5563', '#aab2bd'], property: ['#005cc5', '#79c0ff'],
    number: ['#b35900', '#ffa657'], string: ['#22863a', '#a5d6a7'], operator: ['#d73a49', '#ff7b72'],
    keyword: ['#6f42c1', '#d2a8ff'], function: ['#6f42c1', '#e0b0ff'], variable: ['#e36209', '#ffab70'],
  }),
  ...expand('--color-skill-', Object.fromEntries(
    [210, 240, 270, 300, 330, 0, 20, 40, 60, 100, 140, 170, 190, 200].map((hue, i) => [
      `tone-${i + 1}`,
      [`hsl(${hue} 62% 52%)`, `hsl(${hue} 58% 66%)`] as Pair,
    ]),
  )),
  ...expand('--color-avatar-', Object.fromEntries(
    [214, 190, 160, 130, 45, 25, 350, 300, 265, 235].map((hue, i) => [
      `tone-${i + 1}`,
      [`hsl(${hue} 55% 88%)`, `hsl(${hue} 35% 28%)`] as Pair,
    ]),
  )),
  ...expand('--color-channel-', {
    dingtalk: ['#1677ff', '#4a96ff'], feishu: ['#3370ff', '#5c8dff'], lark: ['#00d6b9', '#33e0c8'],
    wecom: ['#2b7de9', '#5a9bef'], wechat: ['#07c160', '#39d083'], slack: ['#4a154b', '#c17ac3'],
    telegram: ['#229ed9', '#4fb4e4'], discord: ['#5865f2', '#7c86f5'], teams: ['#5059c9', '#7a81d6'],
    email: ['#6b7280', '#a3aab5'], webhook: ['#c26a1d', '#e69a5a'], whatsapp: ['#25d366', '#55de89'],
    line: ['#06c755', '#3ad57c'],
  }),
  ...expand('--color-auth-', {
    'page-bg': ['#f3f5f9', '#0f1216'], 'panel-bg': ['#ffffff', '#171b21'], 'panel-border': ['#e2e5ea', '#2a3038'],
    'input-bg': ['#ffffff', '#1d2229'], 'keph-accent': ['#4176e6', '#6a92ee'], 'jaxo-accent': ['#0f9d8a', '#3cc1ad'],
    'pelisk-accent': ['#7b4ddb', '#a283ea'], link: ['#315fc7', '#8fb0f3'],
  }),
  ...expand('--color-multi-select-', {
    'tag-bg': ['#f0f2f5', '#262c35'], 'tag-text': ['#2f3643', '#d5dae2'], 'tag-border': ['#e1e4e9', '#323944'],
    'tag-locked-bg': ['#e8ebf0', '#1f242b'],
  }),
  ...expand('--color-bot-mode-', { assistant: ['#4176e6', '#6f97ef'], autonomous: ['#2f9e64', '#4cc585'], paused: ['#9aa1ab', '#6f7885'] }),
  ['--color-mcp-danger', ['#c54f4f', '#f08f9d']],
  ['--color-mcp-warning', ['#d98b1c', '#f0b252']],
  ['--color-model-selection-check', ['#4176e6', '#6f97ef']],
  ['--color-required', ['#d14343', '#f28b8b']],
  ['--color-fixed-black', ['#000000', '#000000']],
  ['--color-fixed-white', ['#ffffff', '#ffffff']],
  ...expand('--shadow-agent-', {
    card: ['0 2px 8px rgba(17, 20, 24, 0.06)', '0 2px 10px rgba(0, 0, 0, 0.35)'],
    'card-hover': ['0 6px 18px rgba(17, 20, 24, 0.1)', '0 6px 20px rgba(0, 0, 0, 0.5)'],
    avatar: ['0 1px 3px rgba(17, 20, 24, 0.12)', '0 1px 3px rgba(0, 0, 0, 0.5)'],
  }),
  ['--shadow-chat-composer', ['0 4px 16px rgba(17, 20, 24, 0.08)', '0 4px 18px rgba(0, 0, 0, 0.45)']],
  ['--motion-bot-pulse', ['1600ms', '1600ms']],
];

export const lightComponentTokens: Record<string, string> = Object.fromEntries(
  componentPairs.map(([name, [light]]) => [name, light]),
);
export const darkComponentTokens: Record<string, string> = Object.fromEntries(
  componentPairs.map(([name, [, dark]]) => [name, dark]),
);
