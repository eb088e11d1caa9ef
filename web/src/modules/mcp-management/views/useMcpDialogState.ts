import { useState } from 'react';

import { checkFormCompatibility, draftToConfigText, emptyDraft, type IncompatibleReason, type McpFormDraft } from '../model/formDraft';
import type { McpServerCard } from '../model/mcpServerCard';
import type { Json } from '../model/readers';
import { isRemoteTransport, type McpTransport } from '../model/transport';

export type DialogTab = 'form' | 'json';

interface DialogState {
  tab: DialogTab;
  draft: McpFormDraft;
  jsonText: string;
  /** The compatible document the JSON text came from; null once the text was edited by hand. */
  source: { document: Json; entryName: string } | null;
  drafts: Partial<Record<McpTransport, McpFormDraft>>;
  notice: IncompatibleReason | null;
}

function initialState(server: McpServerCard | null): DialogState {
  if (!server) {
    const draft = emptyDraft('stdio');
    return { tab: 'form', draft, jsonText: draftToConfigText(draft, null), source: null, drafts: {}, notice: null };
  }
  const check = checkFormCompatibility(server.configurationText);
  if (check.compatible) {
    return {
      tab: 'form',
      draft: check.draft,
      jsonText: server.configurationText,
      source: { document: check.document, entryName: check.entryName },
      drafts: {},
      notice: null,
    };
  }
  return { tab: 'json', draft: emptyDraft(), jsonText: server.configurationText, source: null, drafts: {}, notice: check.reason };
}

function draftForTransport(current: McpFormDraft, next: McpTransport, remembered: McpFormDraft | undefined): McpFormDraft {
  if (remembered) return { ...remembered, name: current.name };
  const carried = { name: current.name, packageName: current.packageName, timeout: current.timeout };
  if (isRemoteTransport(next) && isRemoteTransport(current.transport)) return { ...current, transport: next };
  return { ...emptyDraft(next), ...carried };
}

/** The dialog's form and JSON views of one configuration, kept in step. */
export function useMcpDialogState(server: McpServerCard | null) {
  const [state, setState] = useState<DialogState>(() => initialState(server));

  const setDraft = (draft: McpFormDraft) =>
    setState((current) => ({ ...current, draft, jsonText: draftToConfigText(draft, current.source), notice: null }));

  const setTransport = (transport: McpTransport) =>
    setState((current) => {
      if (transport === current.draft.transport) return current;
      const drafts = { ...current.drafts, [current.draft.transport]: current.draft };
      const draft = draftForTransport(current.draft, transport, drafts[transport]);
      return { ...current, drafts, draft, jsonText: draftToConfigText(draft, current.source), notice: null };
    });

  const setJsonText = (jsonText: string) => setState((current) => ({ ...current, jsonText, source: null, notice: null }));

  const selectTab = (tab: DialogTab) =>
    setState((current) => {
      if (tab === current.tab) return current;
      if (tab === 'json') return { ...current, tab, notice: null };
      const check = checkFormCompatibility(current.jsonText);
      if (!check.compatible) return { ...current, notice: check.reason };
      return { ...current, tab, draft: check.draft, source: { document: check.document, entryName: check.entryName }, drafts: {}, notice: null };
    });

  return { ...state, setDraft, setTransport, setJsonText, selectTab };
}
