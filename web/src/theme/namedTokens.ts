// The named design tokens, in writing order. Each token's CSS custom property is its name;
// type, motion, space, layer and control tokens are shared, colours and the panel shadow differ.

export type TokenMap = ReadonlyArray<readonly [property: string, value: string]>;

const FONT_BASE = "'Noto Sans SC', 'PingFang SC', 'Hiragino Sans GB', 'Microsoft YaHei', sans-serif";

export const typeTokens: TokenMap = [
  ['--font-family-base', FONT_BASE],
  ['--font-family-latin', 'Arial, var(--font-family-base)'],
  ['--font-family-heading', FONT_BASE],
  ['--font-family-mono', "'Roboto Mono', 'SFMono-Regular', 'SF Mono', 'JetBrains Mono', 'Fira Code', monospace"],
  ['--font-weight-semibold', '600'],
  ['--font-size-page-title', '22px'],
  ['--line-height-page-title', '32px'],
  ['--font-size-section-title', '16px'],
  ['--line-height-section-title', '24px'],
  ['--font-size-card-title', '15px'],
  ['--line-height-card-title', '22px'],
  ['--font-size-body', '14px'],
  ['--line-height-body', '1.5'],
  ['--line-height-readable', '1.7'],
  ['--font-size-page-description', '13px'],
  ['--line-height-page-description', '20px'],
  ['--font-size-card-description', '13px'],
  ['--line-height-card-description', '20px'],
  ['--font-size-status', '12px'],
  ['--line-height-status', '18px'],
  ['--font-size-form-label', '13px'],
  ['--line-height-form-label', '20px'],
  ['--font-size-form-hint', '12px'],
  ['--line-height-form-hint', '18px'],
  ['--font-size-input', '14px'],
  ['--line-height-input', '22px'],
  ['--font-size-search-input', '13px'],
  ['--line-height-search-input', '20px'],
  ['--font-size-button-sm', '12px'],
  ['--font-size-button-md', '14px'],
  ['--font-size-button-lg', '15px'],
  ['--line-height-button', '20px'],
  ['--font-size-badge', '12px'],
  ['--line-height-badge', '18px'],
  ['--font-size-table', '13px'],
  ['--line-height-table', '20px'],
  ['--font-size-empty-title', '15px'],
  ['--line-height-empty-title', '22px'],
  ['--font-size-empty-description', '13px'],
  ['--line-height-empty-description', '20px'],
  ['--font-size-caption', '12px'],
  ['--line-height-caption', '16px'],
];

const COLOUR_NAMES = [
  'bg-page', 'bg-surface', 'text-strong', 'text-primary', 'text-secondary', 'border-default', 'separator-subtle',
  'accent', 'accent-soft', 'accent-contrast', 'danger', 'danger-soft', 'text-tertiary', 'text-muted',
  'border-subtle', 'border-strong', 'surface-page', 'surface-default', 'surface-muted', 'surface-subtle',
  'surface-translucent', 'surface-hover-overlay', 'fill-hover', 'fill-active', 'switch-off-border',
  'switch-off-thumb', 'switch-off-border-interactive', 'switch-off-background-active', 'control-border-hover',
  'control-disabled-bg', 'control-disabled-text', 'accent-primary', 'accent-strong', 'accent-alt',
  'avatar-fallback-bg', 'status-idle', 'status-busy', 'status-offline', 'status-in-progress-bg',
  'status-in-progress-border', 'status-pending-bg', 'status-pending-border', 'status-completed-bg',
  'status-completed-border', 'tag-info-bg', 'tag-info-text', 'tag-blue-muted', 'tag-green-muted',
  'tag-gray-muted', 'bubble-user', 'action-success',
] as const;

type ColourValues = Record<(typeof COLOUR_NAMES)[number], string>;

const lightColours: ColourValues = {
  'bg-page': '#f8f8f8', 'bg-surface': '#ffffff', 'text-strong': '#111111', 'text-primary': '#222222',
  'text-secondary': '#5c6470', 'border-default': '#dfe2e7', 'separator-subtle': '#eceef1', accent: '#4176e6',
  'accent-soft': '#eaf0fd', 'accent-contrast': '#ffffff', danger: '#c54f4f', 'danger-soft': '#fbeaea',
  'text-tertiary': '#646c7a', 'text-muted': '#9aa1ab', 'border-subtle': '#e9ebef', 'border-strong': '#c5cad2',
  'surface-page': '#f5f6f8', 'surface-default': '#fefefe', 'surface-muted': '#f2f3f5', 'surface-subtle': '#fafbfc',
  'surface-translucent': 'rgba(255, 255, 255, 0.86)', 'surface-hover-overlay': 'rgba(17, 20, 24, 0.04)',
  'fill-hover': '#f0f2f5', 'fill-active': '#e6e9ee', 'switch-off-border': '#c9ced6', 'switch-off-thumb': '#ffffff',
  'switch-off-border-interactive': '#aab1bc', 'switch-off-background-active': '#dde1e7',
  'control-border-hover': '#b3bac5', 'control-disabled-bg': '#f1f2f4', 'control-disabled-text': '#a9afb8',
  'accent-primary': '#4176e6', 'accent-strong': '#315fc7', 'accent-alt': '#6a8ff0', 'avatar-fallback-bg': '#dbe4f8',
  'status-idle': '#2ea36b', 'status-busy': '#e39a2d', 'status-offline': '#a0a6b0', 'status-in-progress-bg': '#eaf1ff',
  'status-in-progress-border': '#b9cdf6', 'status-pending-bg': '#fff6e5', 'status-pending-border': '#f2d59b',
  'status-completed-bg': '#e9f7ef', 'status-completed-border': '#b4e2c7', 'tag-info-bg': '#edf3ff',
  'tag-info-text': '#2f5fc4', 'tag-blue-muted': '#dfe8fb', 'tag-green-muted': '#def3e7', 'tag-gray-muted': '#eceef1',
  'bubble-user': '#e8effd', 'action-success': '#2f9e64',
};

const darkColours: ColourValues = {
  'bg-page': '#111418', 'bg-surface': '#171b21', 'text-strong': '#ffffff', 'text-primary': '#f5f7fa',
  'text-secondary': '#b2b9c4', 'border-default': '#2c323b', 'separator-subtle': '#232830', accent: '#4176e6',
  'accent-soft': '#1c2a45', 'accent-contrast': '#f7f9ff', danger: '#f08f9d', 'danger-soft': '#3a1f25',
  'text-tertiary': '#8d96a3', 'text-muted': '#6f7885', 'border-subtle': '#262b33', 'border-strong': '#3d4550',
  'surface-page': '#13161b', 'surface-default': '#1a1e25', 'surface-muted': '#20252d', 'surface-subtle': '#1d2128',
  'surface-translucent': 'rgba(23, 27, 33, 0.86)', 'surface-hover-overlay': 'rgba(255, 255, 255, 0.05)',
  'fill-hover': '#242a33', 'fill-active': '#2d343e', 'switch-off-border': '#46505c', 'switch-off-thumb': '#d6dbe2',
  'switch-off-border-interactive': '#5b6673', 'switch-off-background-active': '#343b45',
  'control-border-hover': '#55606d', 'control-disabled-bg': '#1f242b', 'control-disabled-text': '#5d6672',
  'accent-primary': '#4176e6', 'accent-strong': '#618ded', 'accent-alt': '#7d9ff2', 'avatar-fallback-bg': '#26324a',
  'status-idle': '#47c486', 'status-busy': '#f0b252', 'status-offline': '#757e8a', 'status-in-progress-bg': '#1b2740',
  'status-in-progress-border': '#2f4b80', 'status-pending-bg': '#33291a', 'status-pending-border': '#6b5427',
  'status-completed-bg': '#17301f', 'status-completed-border': '#2c6142', 'tag-info-bg': '#1c2a45',
  'tag-info-text': '#9dbaf5', 'tag-blue-muted': '#22314f', 'tag-green-muted': '#1e3a2a', 'tag-gray-muted': '#2a3038',
  'bubble-user': '#1f2d4a', 'action-success': '#4cc585',
};

function colourTokens(values: ColourValues, panelShadow: string): TokenMap {
  return [
    ...COLOUR_NAMES.map((name) => [`--color-${name}`, values[name]] as const),
    ['--shadow-panel', panelShadow],
    ['--shadow-control-thumb', '0 1px 2px rgba(0, 0, 0, 0.24)'],
  ];
}

const SPACES = [1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 24, 28, 36];

export const sharedTokensAfterColour: TokenMap = [
  ['--motion-fast', '120ms'],
  ['--motion-base', '180ms'],
  ['--motion-slow', '240ms'],
  ['--motion-loading-spin', '900ms'],
  ['--motion-loading-compact', '1150ms'],
  ['--motion-loading-shimmer', '1200ms'],
  ['--ease-standard', 'cubic-bezier(0.2, 0, 0, 1)'],
  ['--ease-emphasized', 'cubic-bezier(0.16, 1, 0.3, 1)'],
  ['--ease-in-out', 'ease-in-out'],
  ['--radius-lg', '8px'],
  ['--radius-xl', '12px'],
  ...SPACES.map((n) => [`--space-${n}`, `${n}px`] as const),
  ['--focus-ring-width', '3px'],
  ['--size-icon-2xs', '10px'],
  ['--size-icon-xs', '12px'],
  ['--size-icon-sm', '14px'],
  ['--size-icon-md', '16px'],
  ['--size-icon-lg', '18px'],
  ['--size-icon-xl', '20px'],
  ['--size-icon-2xl', '24px'],
  ['--layer-overlay', '100'],
  ['--layer-dialog', '110'],
  ['--layer-dropdown', '120'],
  ['--layer-tooltip', '130'],
  ['--layer-toast', '140'],
  ['--control-height-sm', '24px'],
  ['--control-height-md', '32px'],
  ['--control-height-lg', '40px'],
  ['--size-status-dot', '6px'],
  ['--size-avatar-default', '48px'],
  ['--size-avatar-agent-card', '52px'],
];

export const lightNamedTokens: TokenMap = [
  ...typeTokens,
  ...colourTokens(lightColours, '0 8px 24px rgba(17, 20, 24, 0.08)'),
  ...sharedTokensAfterColour,
];

export const darkNamedTokens: TokenMap = [
  ...typeTokens,
  ...colourTokens(darkColours, '0 8px 28px rgba(0, 0, 0, 0.45)'),
  ...sharedTokensAfterColour,
];
