import { describe, expect, it } from 'vitest';

import { resolveRouteTitle, titleNamespaceOf, type Translate } from './routeTitle';

const texts: Record<string, Record<string, string>> = {
  common: { title: 'Workspace', 'notFound.title': 'Not found', 'chat.fallback': 'From common', blank: '  ' },
  workspace: { 'pages.agents.title': 'Agents' },
  'settings-center': { 'pages.general.title': 'General' },
  chat: { pageTitle: 'pageTitle' },
};
const translate: Translate = (ns, key) => texts[ns]?.[key] ?? key;

describe('route titles', () => {
  it.each([
    ['workspace.pages.agents.title', 'Agents'],
    ['settings-center.pages.general.title', 'General'],
    ['common.title', 'Workspace'],
    ['notFound.title', 'Not found'],
    ['chat.fallback', 'From common'],
    ['chat.pageTitle', null],
    ['blank', null],
    ['agents.missing', null],
  ])('%s → %j', (key, expected) => {
    expect(resolveRouteTitle(key, translate)).toBe(expected);
  });

  it.each([
    ['settings-center.title', 'settings-center'],
    ['errorDemo.title', 'common'],
    ['chatty.title', 'common'],
    ['chat.pageTitle', 'chat'],
  ])('namespace of %s is %s', (key, ns) => {
    expect(titleNamespaceOf(key)).toBe(ns);
  });
});
