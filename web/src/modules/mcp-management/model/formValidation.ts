// Form checks. Values are error keys of the "mcp-management" texts; the form shows each once
// its field was touched.
import type { KeyValueRow, McpFormDraft } from './formDraft';
import { isRemoteTransport } from './transport';

export interface McpFormErrors {
  name?: 'validation.nameRequired';
  command?: 'validation.commandRequired';
  url?: 'validation.urlRequired';
  /** Per row index. */
  env: Record<number, RowError>;
  headers: Record<number, RowError>;
}

type RowError = 'validation.envKeysUnique' | 'validation.headerKeysUnique' | 'validation.rowKeyRequired';

function rowErrors(rows: KeyValueRow[], duplicate: RowError, fold: (key: string) => string): Record<number, RowError> {
  const errors: Record<number, RowError> = {};
  const seen = new Map<string, number>();
  rows.forEach((row, index) => {
    const key = row.key.trim();
    if (key === '') {
      if (row.value !== '') errors[index] = 'validation.rowKeyRequired';
      return;
    }
    const folded = fold(key);
    const first = seen.get(folded);
    if (first !== undefined) {
      errors[index] = duplicate;
      errors[first] = duplicate;
    } else seen.set(folded, index);
  });
  return errors;
}

export function validateDraft(draft: McpFormDraft): McpFormErrors {
  const errors: McpFormErrors = {
    env: rowErrors(draft.env, 'validation.envKeysUnique', (key) => key),
    headers: rowErrors(draft.headers, 'validation.headerKeysUnique', (key) => key.toLowerCase()),
  };
  if (draft.name.trim() === '') errors.name = 'validation.nameRequired';
  if (isRemoteTransport(draft.transport)) {
    if (draft.url.trim() === '') errors.url = 'validation.urlRequired';
  } else if (draft.command.trim() === '') errors.command = 'validation.commandRequired';
  return errors;
}

export function isDraftValid(draft: McpFormDraft): boolean {
  const errors = validateDraft(draft);
  const remote = isRemoteTransport(draft.transport);
  return (
    !errors.name &&
    !errors.command &&
    !errors.url &&
    (remote || Object.keys(errors.env).length === 0) &&
    (!remote || Object.keys(errors.headers).length === 0)
  );
}
