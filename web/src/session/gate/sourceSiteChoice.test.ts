import { describe, expect, it } from 'vitest';

import { chooseSourceSite, listedSourceSites, sourceSiteLabel } from './sourceSiteChoice';

const site = (key: string, name = key, nameEn = '') => ({ key, name, nameEn, consoleUrl: `https://${key}.example`, consoleApiUrl: `https://api.${key}.example` });

describe('source-site choice', () => {
  const sites = listedSourceSites([site('cn'), site('default'), site('intl')]);

  it.each([
    ['intl', 'intl'],
    ['gone', 'default'],
    [null, 'default'],
  ])('stored %j chooses %s', (stored, expected) => {
    expect(chooseSourceSite(sites, stored)?.key).toBe(expected);
  });

  it('falls back to the first site without a default', () => {
    expect(chooseSourceSite(listedSourceSites([site('a'), site('b')]), null)?.key).toBe('a');
    expect(chooseSourceSite([], 'a')).toBeNull();
  });

  it.each([
    ['en-US', site('x', '中文名', 'English'), 'English'],
    ['zh-CN', site('x', '中文名', 'English'), '中文名'],
    ['en-US', { ...site('x', '中文名'), nameEn: '  ' }, '中文名'],
  ])('label in %s', (language, entry, expected) => {
    expect(sourceSiteLabel(entry, language)).toBe(expected);
  });

  it('drops sites without console addresses and repeated keys', () => {
    expect(listedSourceSites([site('a'), { key: 'b', name: 'b' }, site('a', 'again')]).map((entry) => entry.name)).toEqual(['a']);
  });
});
