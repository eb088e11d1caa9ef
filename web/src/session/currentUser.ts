import { z } from 'zod';

import { trimmedOrNull } from './scopeAddress';

// The reply of GET /api/v1/current, kept as received. The schema checks only the shapes this
// code reads, and a field of an unexpected type reads as absent instead of failing the sign-in;
// unknown fields pass through untouched.

const text = z.string().nullish().catch(undefined);
const strings = z
  .array(z.unknown())
  .transform((values) => values.filter((value): value is string => typeof value === 'string'))
  .nullish()
  .catch(undefined);

export const currentUserSchema = z.looseObject({
  user_uuid: text,
  account: text,
  display_name: text,
  email: text,
  current_workspace_uuid: text,
  default_workspace_uuid: text,
  roles: strings,
  accountInfo: z.looseObject({ uuid: text, name: text, email: text, icon_url: text }).nullish().catch(undefined),
  roleInfo: z.array(z.looseObject({ uuid: text, name: text })).nullish().catch(undefined),
  workspaceInfo: z
    .looseObject({
      uuid: text,
      name: text,
      desc: text,
      enableAI: z.unknown().optional(),
      language: text,
      timezone: text,
      versionType: z.unknown().optional(),
    })
    .nullish()
    .catch(undefined),
  siteInfo: z.looseObject({ console: text, console_api: text, site_code: text }).nullish().catch(undefined),
});

export type CurrentUser = z.infer<typeof currentUserSchema>;

export function accountUuidOf(user: CurrentUser | null | undefined): string | null {
  return trimmedOrNull(user?.accountInfo?.uuid);
}

export function siteCodeOf(user: CurrentUser | null | undefined): string | null {
  return trimmedOrNull(user?.siteInfo?.site_code);
}

export function consoleUrlOf(user: CurrentUser | null | undefined): string | null {
  return trimmedOrNull(user?.siteInfo?.console);
}

export function consoleApiOf(user: CurrentUser | null | undefined): string | null {
  return trimmedOrNull(user?.siteInfo?.console_api);
}

export function resolveWorkspaceUuid(preferred: string | null | undefined, user: CurrentUser | null | undefined): string | null {
  return (
    trimmedOrNull(preferred) ??
    trimmedOrNull(user?.current_workspace_uuid) ??
    trimmedOrNull(user?.default_workspace_uuid) ??
    trimmedOrNull(user?.workspaceInfo?.uuid)
  );
}
