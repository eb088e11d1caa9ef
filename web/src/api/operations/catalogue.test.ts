import { describe, expect, it } from 'vitest';

import * as operations from '.';
import { BACKEND_OPERATION_TABLE } from './backendOperationTable.fixture';

type Entry = { operationId: string | null; method: string; path: string };
const entries = (Object.entries(operations) as Array<[string, unknown]>).filter(
  (e): e is [string, Entry] => typeof e[1] === 'function' && 'path' in e[1],
);

describe('operation catalogue', () => {
  it('puts every operation under /api/v1 with a known method', () => {
    expect(entries.length).toBeGreaterThan(150);
    for (const [name, op] of entries) {
      expect(op.path, name).toMatch(/^\/api\/v1\//);
      expect(['GET', 'POST', 'PUT', 'PATCH', 'DELETE'], name).toContain(op.method);
    }
  });

  it('gives each method and path one function, and each operation id one method and path', () => {
    const byRoute = new Map<string, string>();
    const byId = new Map<string, string>();
    for (const [name, op] of entries) {
      const route = `${op.method} ${op.path}`;
      expect(byRoute.get(route), `${name} repeats ${route}`).toBeUndefined();
      byRoute.set(route, name);
      if (op.operationId === null) continue;
      const seen = byId.get(op.operationId);
      // agentAutoUpdate names both the read and the write of one resource.
      if (seen && op.operationId !== 'agentAutoUpdate') expect(seen, op.operationId).toBe(route);
      byId.set(op.operationId, route);
    }
  });

  it('names every operation as the backend\'s published operation table does', () => {
    const unpublished = entries
      .filter(([, op]) => !BACKEND_OPERATION_TABLE.some((row) => row.id === op.operationId && row.methods.includes(op.method as never) && row.paths.includes(op.path)))
      .map(([name, op]) => `${name}: ${op.operationId ?? '(no id)'} ${op.method} ${op.path}`);
    expect(unpublished).toEqual([]);
  });

  it('has a request function for every operation of the published table', () => {
    const ops = entries.map(([, op]) => op);
    const missing = BACKEND_OPERATION_TABLE.flatMap((row) => [
      ...row.paths
        .filter((path) => !ops.some((op) => op.operationId === row.id && op.path === path && row.methods.includes(op.method as never)))
        .map((path) => `${row.id ?? '(no id)'} ${row.methods.join('/')} ${path}`),
      ...row.methods
        .filter((method) => !ops.some((op) => op.operationId === row.id && op.method === method && row.paths.includes(op.path)))
        .map((method) => `${row.id ?? '(no id)'} ${method} ${row.paths.join(' | ')}`),
    ]);
    expect(missing).toEqual([]);
  });
});
