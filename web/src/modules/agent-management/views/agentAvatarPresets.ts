import agent1 from '../assets/agent-1.svg';
import agent2 from '../assets/agent-2.svg';
import agent3 from '../assets/agent-3.svg';
import agent4 from '../assets/agent-4.svg';
import agent5 from '../assets/agent-5.svg';
import agent6 from '../assets/agent-6.svg';
import agent7 from '../assets/agent-7.svg';
import agent8 from '../assets/agent-8.svg';
import type { AgentAvatarPresetId } from '../model/agentAvatar';

/** The eight preset avatars in their fixed order; "agent-1" is the default. */
export const agentAvatarPresets: ReadonlyArray<{ id: AgentAvatarPresetId; src: string }> = [
  { id: 'agent-1', src: agent1 },
  { id: 'agent-2', src: agent2 },
  { id: 'agent-3', src: agent3 },
  { id: 'agent-4', src: agent4 },
  { id: 'agent-5', src: agent5 },
  { id: 'agent-6', src: agent6 },
  { id: 'agent-7', src: agent7 },
  { id: 'agent-8', src: agent8 },
];

export function presetAvatarSrc(icon: string): string {
  return (agentAvatarPresets.find((preset) => preset.id === icon) ?? agentAvatarPresets[0])?.src ?? agent1;
}
