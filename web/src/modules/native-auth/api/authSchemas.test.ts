import { describe, expect, it } from 'vitest';

import { parseAuthSession } from './authRequest';
import { authSitesSchema, captchaSchema } from './authSchemas';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

describe('sign-in replies', () => {
  it.each([
    ['not an object', 'ready'],
    ['no state', { deployment_id: 'a' }],
    ['empty state', { state: '' }],
    ['token not a string', { state: 'ready', token: 42 }],
    ['null', null],
  ])('%s is a failed request', (_name, reply) => {
    expect(() => parseAuthSession(reply)).toThrow(/Malformed/);
  });

  it('reads malformed optional fields as absent', () => {
    const session = parseAuthSession({
      state: 'mfa_bind_required',
      csrf_token: 7,
      enrollment: { url: 'otpauth://totp/x' },
      waitlist_status: 'sleeping',
      can_provision_free_workspace: 'yes',
      masked_email: 'a'.repeat(400),
    });
    expect(session).toEqual({ state: 'mfa_bind_required' });
  });

  it('keeps only well-formed sites', () => {
    const sites = authSitesSchema.parse({ sites: [{ deployment_id: 'a', turnstile_site_key: '' }, { deployment_id: 5 }, 'x', { deployment_id: 'b', turnstile_site_key: 'k' }], registration_mode: 'closed' });
    expect(sites.sites).toEqual([
      { deployment_id: 'a', turnstile_site_key: null },
      { deployment_id: 'b', turnstile_site_key: 'k' },
    ]);
    expect(sites.registration_mode).toBeUndefined();
  });

  it.each([
    [PNG, true],
    ['data:image/jpeg;base64,/9j/4AAQ', true],
    ['data:image/webp;base64,UklGRg==', true],
    ['data:image/gif;base64,R0lGODlh', true],
    ['data:image/svg+xml;base64,PHN2Zz4=', false],
    ['data:text/html;base64,PGI+', false],
    ['https://captcha.example/p.png', false],
    ['iVBORw0KGgo=', false],
    ['data:image/png;base64,iVBOR w0KGgo=', false],
  ])('captcha picture %s accepted: %s', (source, accepted) => {
    expect(captchaSchema.safeParse({ captcha_key: 'k', image_base64: source, thumb_base64: PNG }).success).toBe(accepted);
  });

  it('needs a key and both pictures', () => {
    expect(captchaSchema.safeParse({ image_base64: PNG, thumb_base64: PNG }).success).toBe(false);
    expect(captchaSchema.safeParse({ captcha_key: 'k', image_base64: PNG }).success).toBe(false);
  });
});
