import { describe, expect, it } from 'vitest';

import enLazy from '../../../../i18n/locales/en-US/lazy/agents/presets.json';
import zhLazy from '../../../../i18n/locales/zh-CN/lazy/agents/presets.json';
import en from '../../../../i18n/locales/en-US/agents.json';
import zh from '../../../../i18n/locales/zh-CN/agents.json';
import { AGENT_PRESETS } from '../../model/wizard/agentPresets';

const codePoints = (text: string) => Array.from(text).length;

describe('preset texts', () => {
  it.each([
    ['en-US', en, enLazy],
    ['zh-CN', zh, zhLazy],
  ] as const)('%s has every preset with its persona documents', (_locale, eager, lazy) => {
    for (const { id } of AGENT_PRESETS) {
      const short = eager.creator.candidates[id];
      const long = lazy.creator.candidates[id];
      expect(short.title.trim()).not.toBe('');
      expect(short.subtitle.trim()).not.toBe('');
      expect(codePoints(long.description)).toBeGreaterThan(500);
      for (const document of [long.panels.soul, long.panels.restriction]) {
        expect(codePoints(document)).toBeGreaterThanOrEqual(2000);
        expect(codePoints(document)).toBeLessThanOrEqual(6000);
      }
      expect(long.panels.soul.split('\n')[0]).toContain(short.title);
      expect(long.panels.restriction.split('\n')[0]).toContain(short.title);
    }
  });
});
