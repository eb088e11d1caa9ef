import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { isRecord, normalizeLiveMessage } from '../../../../chat';
import { control, startLoopbackBackend, type LoopbackBackend } from '../../../../chat/testing/loopback';
import { checkReportAdmission } from './check-report-admission';

let backend: LoopbackBackend;
beforeAll(async () => {
  backend = await startLoopbackBackend();
});
afterAll(async () => {
  await backend.close();
});

async function scriptedMessage(session: string, body: Record<string, unknown>) {
  await control(backend, 'POST', `/__test/sessions/${session}/agent-script`, { kind: 'report', ...body });
  const { events } = (await control(backend, 'GET', `/__test/sessions/${session}`)) as { events: unknown[] };
  const event = events.at(-1);
  return isRecord(event) ? normalizeLiveMessage(event) : undefined;
}

describe('scripted report events', () => {
  it('arrive as a report document the renderer admits', async () => {
    const message = await scriptedMessage('report-ok', { message_uuid: 'report-1' });
    const node = message?.content.nodes[0];
    expect(message?.content.nodes).toHaveLength(1);
    expect(node?.type).toBe('openui_report');
    if (node?.type !== 'openui_report') return;
    expect(node.markdown).toContain('Weekly capacity');
    expect(checkReportAdmission(node.report.source)).toMatchObject({ ok: true });
  });

  it('arrive refused when the envelope is wrong', async () => {
    const message = await scriptedMessage('report-bad', { envelope: { library_version: '2' } });
    expect(message?.content).toMatchObject({ reportEnvelopeRejected: true, nodes: [{ type: 'markdown' }] });
  });
});
