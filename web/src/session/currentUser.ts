import { z } from 'zod';

import { trimmedOrNull } from './scopeAddress';

// The reply of GET /api/v1/current, kept as received. The schema checks only the shapes this
// code reads; unknown fields pass through untouched.

const text = z.string().nullish();

export const currentUserSchema = z.looseObject({
  user_uuid: text,
  account: text,
  display_name: text,
  email: text,
  current_workspace_uuid: text,
  default_workspace_uuid: text,
  roles: z.array(z.string()).nullish(),
  accountInfo: z.looseObject({ uuid: text, name: text, email: text, icon_url: text }).nullish(),
  roleInfo: z.array(z.looseObject({ uuid: text, name: text })).nullish(),
  workspaceInfo: z
    .looseObject({
      uuid: text,
      name: text,
      desc: text,
      enableAI: z.boolean().nullish(),
      language: text,
      timezone: text,
      versionType: z.union([z.string(), z.number()]).nullish(),
    })
    .nullish(),
  siteInfo: z.looseObject({ console: text, console_api: text, site_code: text }).nullish(),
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
