import { createContext, useContext, useMemo, type ReactNode } from 'react';

import { buildMentionDictionary, type MentionDictionary, type MentionParticipant } from '../../model/inline-mentions';

export interface MentionParticipantsValue {
  dictionary: MentionDictionary;
  byId: ReadonlyMap<string, MentionParticipant>;
}

const EMPTY: MentionParticipantsValue = { dictionary: [], byId: new Map() };

const MentionParticipantsContext = createContext<MentionParticipantsValue>(EMPTY);

/** Gives the message views the session's participants, so written mentions find their target. */
export function MentionParticipantsProvider({ participants, children }: { participants: readonly MentionParticipant[]; children: ReactNode }) {
  const value = useMemo<MentionParticipantsValue>(
    () => ({ dictionary: buildMentionDictionary(participants), byId: new Map(participants.map((participant) => [participant.id, participant])) }),
    [participants],
  );
  return <MentionParticipantsContext.Provider value={value}>{children}</MentionParticipantsContext.Provider>;
}

export function useMentionParticipants(): MentionParticipantsValue {
  return useContext(MentionParticipantsContext);
}
