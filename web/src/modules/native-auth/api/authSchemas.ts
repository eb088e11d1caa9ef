// The sign-in service's replies as the account pages read them. Replies are outside input:
// anything malformed in an optional field reads as absent, while a reply without a usable
// `state` (or with a token that is not a string) is a failed request, never a session.
import '../../../http/schemaPolicy';
import { z } from 'zod';

export type AuthState =
  | 'anonymous'
  | 'workspace_required'
  | 'account_mfa_required'
  | 'mfa_verify_required'
  | 'mfa_bind_required'
  | 'waitlist_queued'
  | 'invite_required'
  | 'ready'
  | 'no_accessible_workspace';

export type WaitlistStatus = 'waiting' | 'invited' | 'activating' | 'activated';

const text = z.string().optional().catch(undefined);
const boundedText = (max: number) =>
  z
    .string()
    .optional()
    .catch(undefined)
    .transform((value) => (value !== undefined && value.length <= max ? value : undefined));

export const authSessionSchema = z.object({
  state: z.string().min(1).max(64),
  token: z.string().min(1).max(16_384).optional(),
  csrf_token: boundedText(512),
  deployment_id: boundedText(256),
  account_uuid: boundedText(256),
  registration_id: boundedText(256),
  waitlist_status: z.enum(['waiting', 'invited', 'activating', 'activated']).optional().catch(undefined),
  email_status: boundedText(64),
  masked_email: boundedText(320),
  enrollment: z
    .object({ url: z.string().min(1).max(65_536), secret: z.string().min(1).max(512) })
    .optional()
    .catch(undefined),
  reason: boundedText(128),
  can_provision_free_workspace: z.boolean().optional().catch(undefined),
});

export interface AuthSession {
  state: AuthState | (string & {});
  token?: string;
  csrf_token?: string;
  deployment_id?: string;
  account_uuid?: string;
  registration_id?: string;
  waitlist_status?: WaitlistStatus;
  email_status?: string;
  masked_email?: string;
  enrollment?: { url: string; secret: string };
  reason?: string;
  can_provision_free_workspace?: boolean;
}

export const ANONYMOUS_SESSION: AuthSession = { state: 'anonymous' };

const siteSchema = z.object({
  deployment_id: z.string().min(1).max(256),
  turnstile_site_key: z.string().max(256).nullish().catch(null),
});

export const authSitesSchema = z.object({
  sites: z
    .array(z.unknown())
    .catch([])
    .transform((rows) => rows.flatMap((row) => {
      const site = siteSchema.safeParse(row);
      return site.success ? [{ deployment_id: site.data.deployment_id, turnstile_site_key: site.data.turnstile_site_key || null }] : [];
    })),
  default_deployment_id: text,
  registration_mode: z.enum(['open', 'waitlist']).optional().catch(undefined),
  waitlist_start_date: boundedText(64),
  waitlist_draw_time: boundedText(64),
  waitlist_timezone: boundedText(64),
  waitlist_daily_quota: z.union([z.number().int().nonnegative(), z.string().max(16)]).optional().catch(undefined),
});

export type AuthSitesReply = z.infer<typeof authSitesSchema>;
export type AuthSite = AuthSitesReply['sites'][number];

// Captcha pictures are shown only as inline raster images; anything else counts as a failed load.
const RASTER_DATA_URL = /^data:image\/(png|jpeg|gif|webp);base64,[A-Za-z0-9+/]+={0,2}$/;

const imageSource = z
  .string()
  .min(1)
  .max(2_000_000)
  .transform((value) => value.trim())
  .refine((value) => RASTER_DATA_URL.test(value), 'not an inline raster image');

export const captchaSchema = z.object({
  captcha_key: z.string().min(1).max(512),
  image_base64: imageSource,
  thumb_base64: imageSource,
});

export type Captcha = z.infer<typeof captchaSchema>;

export const smsReplySchema = z.object({ sent: z.boolean() });
