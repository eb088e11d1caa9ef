// Every handler of the in-page backend, built fresh so that each page starts from the samples.
import { accountMocks } from './areas/accountMocks';
import { agentMocks } from './areas/agentMocks';
import { channelMocks } from './areas/channelMocks';
import { mockOnlyMocks } from './areas/mockOnlyMocks';
import { scheduleMocks } from './areas/scheduleMocks';
import { sessionMocks } from './areas/sessionMocks';
import { skillMocks } from './areas/skillMocks';
import { MockAgentStore } from './mockAgentStore';
import type { MockHandlerMap } from './mockHandlers';

export function createCoreApiMocks(): MockHandlerMap {
  const agents = new MockAgentStore();
  return {
    ...accountMocks(),
    ...sessionMocks(),
    ...agentMocks(agents),
    ...channelMocks(agents),
    ...scheduleMocks(),
    ...skillMocks(),
    ...mockOnlyMocks(),
  };
}
