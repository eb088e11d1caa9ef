// @vitest-environment jsdom
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { UiReportEnvelope } from '../../../../chat';
import { localizeGalleryDialogs, localizeReportControls } from './localize-report-controls';
import { UiReportBlock } from './UiReportBlock';

afterEach(cleanup);

const envelope = (source: string): UiReportEnvelope => ({ schema_version: 'vorn-ui-report@1', format: 'openui-lang', library_id: 'vorn-report', library_version: '1', source });

function show(source: string) {
  const onFallback = vi.fn();
  const onDisplayed = vi.fn();
  render(<UiReportBlock report={envelope(source)} mode="light" fallback={<p>markdown twin</p>} sourcesLabel="Sources" onFallback={onFallback} onDisplayed={onDisplayed} />);
  return { onFallback, onDisplayed };
}

// The first report loads the report language and its component kit on demand; under a loaded
// machine that alone can take seconds, which is not what these tests are about.
const KIT_LOAD_MS = 30_000;

describe('UiReportBlock', () => {
  it('draws an admitted report with its sources and says so once', async () => {
    const { onFallback, onDisplayed } = show('root = Card([h], [{title: "Runbook", sourceName: "Wiki", url: "https://example.com/r"}, {title: "Bad", sourceName: "X", url: "javascript:alert(1)"}])\nh = CardHeader("Weekly capacity", "east-1")');
    await waitFor(() => expect(onDisplayed).toHaveBeenCalledTimes(1), { timeout: KIT_LOAD_MS });
    expect(onFallback).not.toHaveBeenCalled();
    expect(screen.getByText('Weekly capacity')).toBeTruthy();
    const links = [...document.querySelectorAll('.chat-openui-report__sources a')].map((a) => a.getAttribute('href'));
    expect(links).toEqual(['https://example.com/r']);
    expect(document.querySelector('.chat-openui-report__sources')?.textContent).toContain('X · Bad');
  }, KIT_LOAD_MS + 5_000);

  it('shows the Markdown and names the reason when admission fails', async () => {
    const { onFallback, onDisplayed } = show('root = Card([s])\ns = Separator()');
    await waitFor(() => expect(onFallback).toHaveBeenCalledWith('parse'), { timeout: KIT_LOAD_MS });
    expect(onFallback).toHaveBeenCalledTimes(1);
    expect(onDisplayed).not.toHaveBeenCalled();
    expect(screen.getByText('markdown twin')).toBeTruthy();
  }, KIT_LOAD_MS + 5_000);
});

describe('localizeReportControls', () => {
  it('puts control labels in the reader language, follows changes and restores the kit texts', async () => {
    const root = document.createElement('div');
    root.innerHTML = '<button aria-label="Copy code">Copy code</button><span>3 more</span><span>Copy code later</span>';
    document.body.append(root);
    const restore = localizeReportControls(root, (key, count) => (key === 'moreCount' ? `还有 ${count} 项` : `zh:${key}`));
    expect(root.innerHTML).toBe('<button aria-label="zh:copyCode">zh:copyCode</button><span>还有 3 项</span><span>Copy code later</span>');
    root.querySelector('button')!.setAttribute('aria-label', 'Copied to clipboard');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(root.querySelector('button')!.getAttribute('aria-label')).toBe('zh:copied');
    restore();
    expect(root.querySelector('span')!.textContent).toBe('3 more');
    root.remove();
  });
});

describe('localizeGalleryDialogs', () => {
  it('localises a gallery dialog the kit opens at the document level, and only that', async () => {
    const stop = localizeGalleryDialogs((key) => `zh:${key}`);
    const other = document.createElement('button');
    other.textContent = 'Close';
    const dialog = document.createElement('div');
    dialog.className = 'openui-gallery__modal';
    dialog.innerHTML = '<span>All Photos</span><button aria-label="Close gallery"></button>';
    document.body.append(other, dialog);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect([dialog.querySelector('span')!.textContent, dialog.querySelector('button')!.getAttribute('aria-label'), other.textContent]).toEqual(['zh:allPhotos', 'zh:closeGallery', 'Close']);
    stop();
    other.remove();
    dialog.remove();
  });
});
