import { ZodError } from 'zod';

import { parseBlockYaml, readChartBlock } from './chartBlock';
import { readChartJsonBlock } from './chartJsonBlock';
import type { KnowledgeChart } from './knowledgeChart';
import type { NoteBlockLanguage } from './noteFences';
import { runbookSchema, summarizeRunbook, type RunbookSummary } from './runbookBlock';

export type NoteBlock =
  | { kind: 'chart'; name: string; chart: KnowledgeChart }
  /** A text panel of an exported chart. */
  | { kind: 'text'; name: string; content: string }
  | { kind: 'picture'; name: string; url: string }
  | { kind: 'runbook'; runbook: RunbookSummary }
  | { kind: 'unsupported'; name: string; type: string }
  | { kind: 'error'; language: NoteBlockLanguage; message: string; raw: string };

/** The first validation issue as "path — message", else the error's own text. */
export function blockErrorMessage(error: unknown): string {
  if (error instanceof ZodError) {
    const issue = error.issues[0];
    if (issue) {
      const path = issue.path.map(String).join('.');
      return path === '' ? issue.message : `${path} — ${issue.message}`;
    }
  }
  if (error instanceof Error) return error.message;
  return String(error);
}

/** One fenced block's body read in its language; any failure is an error result, never a throw. */
export function parseNoteBlock(language: NoteBlockLanguage, body: string, raw: string): NoteBlock {
  try {
    if (language === 'runbook') {
      return { kind: 'runbook', runbook: summarizeRunbook(runbookSchema.parse(parseBlockYaml(body))) };
    }
    if (language === 'chart') {
      const chart = readChartBlock(body);
      return { kind: 'chart', name: chart.name, chart };
    }
    return readChartJsonBlock(body);
  } catch (error) {
    return { kind: 'error', language, message: blockErrorMessage(error), raw };
  }
}
