import { describe, expect, it } from 'vitest';

import { maskWebhookUrl } from './webhookApi';

describe('masking an intake URL', () => {
  it.each([
    ['https://hooks.example.com/api/v1/webhooks/abc/receive?token=s3cr3tT0ken9876', 'https://hooks.example.com/api/v1/webhooks/abc/receive?token=••••••••9876'],
    ['https://hooks.example.com/in?a=1234567&b=&c=xy', 'https://hooks.example.com/in?a=••••••••4567&b=&c=••••••••'],
    ['https://hooks.example.com/in/tok_ABCDEFGH', 'https://hooks.example.com/in/••••••••EFGH'],
    ['https://hooks.example.com/in/', 'https://hooks.example.com/in/'],
    ['not a url at all 1234', '••••••••1234'],
    ['', ''],
  ])('%s', (url, masked) => {
    expect(maskWebhookUrl(url)).toBe(masked);
  });
});
