import { describe, expect, it } from 'vitest';

import { INVALID_DEPLOYMENT_TYPE, readDeploymentType } from './deployment';

describe('readDeploymentType', () => {
  it.each([
    [{ deployment_type: 'saas' }, 'saas'],
    [{ deployment_type: 'self_hosted' }, 'self_hosted'],
  ])('%j → %s', (reply, expected) => {
    expect(readDeploymentType(reply)).toBe(expected);
  });

  it.each([[{ deployment_type: 'SaaS' }], [{ deployment_type: 1 }], [{}], [null], ['saas']])('%j is refused', (reply) => {
    expect(() => readDeploymentType(reply)).toThrow(INVALID_DEPLOYMENT_TYPE);
  });
});
