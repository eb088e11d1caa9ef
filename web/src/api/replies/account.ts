// Replies of the sign-in and current-user operations.
import '../../http/schemaPolicy';
import { z } from 'zod';

import { looseRecord, text } from './records';

/** GET /api/v1/auth/token: {token}; a missing or malformed token reads as absent. */
export const exchangeAuthTokenReply = looseRecord({ token: text }).catch({});
export type ExchangeAuthTokenReply = z.infer<typeof exchangeAuthTokenReply>;

// The reply of GET /api/v1/current, kept as received. The schema checks only the shapes this
// client reads, and a field of an unexpected type reads as absent instead of failing the
// sign-in; a reply that is no object at all fails it.
const nullableText = z.string().nullish().catch(undefined);
const strings = z
  .array(z.unknown())
  .transform((values) => values.filter((value): value is string => typeof value === 'string'))
  .nullish()
  .catch(undefined);

export const currentUserSchema = looseRecord({
  user_uuid: nullableText,
  account: nullableText,
  display_name: nullableText,
  email: nullableText,
  current_workspace_uuid: nullableText,
  default_workspace_uuid: nullableText,
  roles: strings,
  accountInfo: looseRecord({ uuid: nullableText, name: nullableText, email: nullableText, icon_url: nullableText }).nullish().catch(undefined),
  roleInfo: z.array(looseRecord({ uuid: nullableText, name: nullableText })).nullish().catch(undefined),
  workspaceInfo: looseRecord({
    uuid: nullableText,
    name: nullableText,
    desc: nullableText,
    enableAI: z.unknown().optional(),
    language: nullableText,
    timezone: nullableText,
    versionType: z.unknown().optional(),
  })
    .nullish()
    .catch(undefined),
  siteInfo: looseRecord({ console: nullableText, console_api: nullableText, site_code: nullableText }).nullish().catch(undefined),
});

export type CurrentUser = z.infer<typeof currentUserSchema>;
