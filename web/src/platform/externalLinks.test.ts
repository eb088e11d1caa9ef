// @vitest-environment jsdom
// @vitest-environment-options {"url": "https://app.example.com/chat"}
import { afterEach, describe, expect, it, vi } from 'vitest';

import { externalLinkTarget, installExternalLinkInterceptor } from './externalLinks';

const page = 'https://app.example.com/chat';

function link(attrs: Record<string, string>): HTMLAnchorElement {
  const a = document.createElement('a');
  for (const [name, value] of Object.entries(attrs)) a.setAttribute(name, value);
  return a;
}

describe('externalLinkTarget', () => {
  it.each([
    [{ href: 'https://other.example.com/x' }, 'https://other.example.com/x'],
    [{ href: '/agents' }, null],
    [{ href: '/agents', target: '_blank' }, 'https://app.example.com/agents'],
    [{ href: '#section' }, null],
    [{ href: 'mailto:a@b.c' }, 'mailto:a@b.c'],
    [{ href: 'tel:123' }, 'tel:123'],
    [{ href: 'javascript:alert(1)' }, null],
    [{ href: 'ftp://x.example.com/' }, null],
    [{ href: 'http://[bad' }, null],
  ])('%j → %s', (attrs, expected) => {
    expect(externalLinkTarget(link(attrs), page)).toBe(expected);
  });
});

describe('installExternalLinkInterceptor', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it('opens external links instead of navigating, and the page still sees the click', () => {
    const open = vi.fn();
    const remove = installExternalLinkInterceptor(document, open);
    document.body.innerHTML = '<a href="https://other.example.com/"><span id="inner">x</span></a><a id="local" href="/x">y</a>';
    const pageHandler = vi.fn((event: Event) => {
      const prevented = event.defaultPrevented;
      event.preventDefault(); // keeps the test document from navigating
      return prevented;
    });
    document.body.addEventListener('click', pageHandler);
    const click = new MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey: true });
    document.getElementById('inner')?.dispatchEvent(click);
    expect(open).toHaveBeenCalledWith('https://other.example.com/');
    expect(pageHandler).toHaveReturnedWith(true);
    document.getElementById('local')?.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    expect(pageHandler).toHaveNthReturnedWith(2, false);
    expect(open).toHaveBeenCalledTimes(1);
    remove();
    document.getElementById('inner')?.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    expect(open).toHaveBeenCalledTimes(1);
  });
});
