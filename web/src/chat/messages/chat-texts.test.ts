import { describe, expect, it } from 'vitest';
import en from '../../i18n/locales/en-US/chat.json';
import zh from '../../i18n/locales/zh-CN/chat.json';
import { CHAT_TEXT_KEYS } from './chat-texts';

function keysOf(tree: unknown): string[] {
  return typeof tree === 'string' ? [tree] : Object.values(tree as Record<string, unknown>).flatMap(keysOf);
}

function lookup(bundle: unknown, key: string): unknown {
  return key.split('.').reduce<unknown>((node, part) => (node as Record<string, unknown> | undefined)?.[part], bundle);
}

describe('chat texts of the engine', () => {
  it.each(keysOf(CHAT_TEXT_KEYS))('%s exists in both languages', (key) => {
    expect(typeof lookup(en, key)).toBe('string');
    expect(typeof lookup(zh, key)).toBe('string');
  });
});
