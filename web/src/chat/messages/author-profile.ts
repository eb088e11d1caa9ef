import { readMeaningful, readRecord } from '../events/read';

export interface AuthorProfile {
  name: string;
  uuid?: string;
  kind?: string;
  email?: string;
  mobile?: string;
  iconUrl?: string;
}

/** Profile from a `creator_info` record; no profile without a name. */
export function authorProfileOf(value: unknown): AuthorProfile | undefined {
  const info = readRecord(value);
  const name = readMeaningful(info?.name);
  if (!info || name === undefined) return undefined;
  const uuid = readMeaningful(info.uuid);
  const kind = readMeaningful(info.kind)?.toLowerCase();
  const email = readMeaningful(info.email);
  const mobile = readMeaningful(info.mobile);
  const iconUrl = readMeaningful(info.icon_url);
  return {
    name,
    ...(uuid !== undefined ? { uuid } : {}),
    ...(kind !== undefined ? { kind } : {}),
    ...(email !== undefined ? { email } : {}),
    ...(mobile !== undefined ? { mobile } : {}),
    ...(iconUrl !== undefined ? { iconUrl } : {}),
  };
}
