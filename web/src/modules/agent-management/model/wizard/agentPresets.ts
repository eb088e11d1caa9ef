/** The built-in starting points, in the order they are offered. Their texts are translations. */
export const AGENT_PRESETS = [
  { id: 'kephNavigator', icon: 'agent-1', scene: 'observability-generalist' },
  { id: 'faultResponseExpert', icon: 'agent-2', scene: 'incident-response' },
  { id: 'cloudCostAdvisor', icon: 'agent-3', scene: 'cloud-cost-governance' },
] as const;

export type AgentPreset = (typeof AGENT_PRESETS)[number];
