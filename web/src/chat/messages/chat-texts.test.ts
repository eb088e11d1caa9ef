import { describe, expect, it } from 'vitest';
import { namespaceTexts } from '../../i18n/testing/namespaceTexts';
import { CHAT_TEXT_KEYS } from './chat-texts';

const en = namespaceTexts('en-US', 'chat');
const zh = namespaceTexts('zh-CN', 'chat');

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
