// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { HttpError } from '../../../../../http';
import { applyLocale } from '../../../../../i18n';
import { ThemeProvider } from '../../../../../theme';
import type { KnowledgeNote } from '../../model/knowledgeNote';
import { AgentWorkspaceKnowledge } from './AgentWorkspaceKnowledge';

const api = vi.hoisted(() => ({
  listKnowledgeNotes: vi.fn(),
  getKnowledgeNote: vi.fn(),
  modifyKnowledgeNote: vi.fn(),
  addKnowledgeNote: vi.fn(),
  deleteKnowledgeNote: vi.fn(),
  setKnowledgeFavourite: vi.fn(),
  knowledgeTagOptions: vi.fn(async () => []),
  knowledgeLocatorOptions: vi.fn(async () => []),
  queryKnowledgeChart: vi.fn(() => new Promise(() => {})),
}));
vi.mock('../../api', () => api);

function note(id: string, title: string, extra: Partial<KnowledgeNote> = {}): KnowledgeNote {
  return {
    noteUUID: id,
    title,
    noteType: 'normal',
    isPublic: 1,
    tags: [],
    tagKV: {},
    content: `Body of ${title}\r\n`,
    etag: `etag-${id}`,
    isFavourited: false,
    canEdit: true,
    canDelete: true,
    canChangeVisibility: true,
    ...extra,
  };
}

let notes: KnowledgeNote[];

beforeAll(async () => {
  await applyLocale('en-US');
});
beforeEach(() => {
  notes = [note('a', 'Alpha'), note('b', 'Disk full', { noteType: 'runbook' }), note('c', 'Gamma')];
  api.listKnowledgeNotes.mockImplementation(async (filters: { search: string }, pageIndex: number) => {
    const matching = notes.filter((entry) => entry.title.toLowerCase().includes(filters.search.trim().toLowerCase()) || filters.search === '');
    return { data: matching.slice((pageIndex - 1) * 20, pageIndex * 20), pageInfo: { totalCount: matching.length }, canCreate: true };
  });
  api.getKnowledgeNote.mockImplementation(async (id: string) => {
    const found = notes.find((entry) => entry.noteUUID === id);
    if (!found) throw new Error('missing');
    return { ...found };
  });
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

function mount(onStartChat = vi.fn()) {
  const router = createMemoryRouter(
    [
      { path: '/k', element: <AgentWorkspaceKnowledge agentName="Ops bot" workspace="ws-1" onStartChat={onStartChat} /> },
      { path: '/elsewhere', element: <p>Elsewhere</p> },
    ],
    { initialEntries: ['/k'] },
  );
  render(
    <ThemeProvider>
      <RouterProvider router={router} />
    </ThemeProvider>,
  );
  return { router, onStartChat };
}

async function openSource() {
  fireEvent.mouseDown(await screen.findByRole('tab', { name: 'Edit' }), { button: 0 });
  return (await screen.findByRole('textbox', { name: 'Markdown source' })) as HTMLTextAreaElement;
}

describe('AgentWorkspaceKnowledge', () => {
  it('shows the first note, and opens an exact title match of a new search', async () => {
    mount();
    expect(await screen.findByRole('heading', { name: /Alpha/ })).toBeTruthy();
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search notes' }), { target: { value: '  disk FULL ' } });
    expect(await screen.findByRole('heading', { name: /Disk full/ }, { timeout: 2000 })).toBeTruthy();
  });

  it('sends only the note, its etag and the new content, byte for byte', async () => {
    api.modifyKnowledgeNote.mockImplementation(async (_note, changes: { content: string }) => ({ etag: 'new', content: changes.content }));
    mount();
    await screen.findByRole('heading', { name: /Alpha/ });
    const source = await openSource();
    // A text area gives "\n" line endings; the note keeps its own.
    fireEvent.change(source, { target: { value: 'Body of Alpha\nmore\n' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await screen.findByText('Saved');
    expect(api.modifyKnowledgeNote).toHaveBeenCalledWith(
      expect.objectContaining({ noteUUID: 'a', etag: 'etag-a' }),
      { content: 'Body of Alpha\r\nmore\r\n' },
      expect.objectContaining({ workspace: 'ws-1' }),
    );
  });

  it('keeps the draft and explains a version conflict', async () => {
    api.modifyKnowledgeNote.mockRejectedValue(new HttpError({ kind: 'http', status: 412, message: 'conflict' } as never));
    mount();
    await screen.findByRole('heading', { name: /Alpha/ });
    const source = await openSource();
    fireEvent.change(source, { target: { value: 'my draft' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByText(/This note has a newer version/)).toBeTruthy();
    expect(source.value).toBe('my draft');
  });

  it('saves a dirty note before opening another one', async () => {
    api.modifyKnowledgeNote.mockImplementation(async () => ({ etag: 'new' }));
    mount();
    await screen.findByRole('heading', { name: /Alpha/ });
    fireEvent.change(await openSource(), { target: { value: 'changed' } });
    fireEvent.click(screen.getByRole('button', { name: /Gamma/ }));
    expect(await screen.findByRole('heading', { name: /Gamma/ })).toBeTruthy();
    expect(api.modifyKnowledgeNote).toHaveBeenCalledTimes(1);
    expect(api.modifyKnowledgeNote.mock.calls[0]?.[1]).toEqual({ content: 'changed' });
  });

  it('blocks a route change while dirty and saves first', async () => {
    let release: (value: unknown) => void = () => {};
    api.modifyKnowledgeNote.mockImplementation(() => new Promise((resolve) => (release = resolve)));
    const { router } = mount();
    await screen.findByRole('heading', { name: /Alpha/ });
    fireEvent.change(await openSource(), { target: { value: 'changed' } });
    await act(async () => {
      void router.navigate('/elsewhere');
    });
    expect(screen.queryByText('Elsewhere')).toBeNull();
    await act(async () => release({ etag: 'new' }));
    expect(await screen.findByText('Elsewhere')).toBeTruthy();
  });

  it('hands a runbook to the agent', async () => {
    const { onStartChat } = mount();
    fireEvent.click(await screen.findByRole('button', { name: /Disk full/ }));
    fireEvent.click(await screen.findByRole('button', { name: 'Run in this Agent' }));
    await waitFor(() => expect(onStartChat).toHaveBeenCalled());
    expect(onStartChat.mock.calls[0]?.[0].text).toBe('@Disk full /runbook-dsl Please run this Runbook.');
  });

  it('moves back a page when the last note of a page is deleted', async () => {
    notes = Array.from({ length: 41 }, (_, index) => note(`n${index}`, `Note ${String(index).padStart(2, '0')}`));
    api.deleteKnowledgeNote.mockImplementation(async (target: KnowledgeNote) => {
      notes = notes.filter((entry) => entry.noteUUID !== target.noteUUID);
    });
    mount();
    await screen.findByRole('heading', { name: /Note 00/ });
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    await screen.findByRole('button', { name: /Note 20/ });
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    fireEvent.click(await screen.findByRole('button', { name: /Note 40/ }));
    fireEvent.click(await screen.findByRole('button', { name: 'Delete' }));
    const dialog = await screen.findByRole('alertdialog');
    fireEvent.click(dialog.querySelector('button.ui-button--primary, button[data-variant="danger"]') ?? screen.getAllByRole('button', { name: 'Delete' }).at(-1)!);
    await waitFor(() => expect(api.listKnowledgeNotes.mock.calls.at(-1)?.[1]).toBe(2));
  });
});
