import { describe, expect, it } from 'vitest';

import type { ApiOperationArgs } from '../dispatcher';
import { mockListReply, mockStreamReply, requestedEventTypes } from './mockReplies';

const call = (query?: Record<string, unknown>, body?: unknown): ApiOperationArgs => ({ pathParams: {}, envelopeOptions: {}, ...(query ? { query } : {}), ...(body ? { body } : {}) });
const template = { data: [{ uuid: 'row_1', name: 'Row' }], pageInfo: { count: 1, pageIndex: 1, pageSize: 20, totalCount: 1 } };

describe('mock list pages', () => {
  it('answers page 2 of size 10 with rows 011 to 020 and a total of at least 30', () => {
    const reply = mockListReply(template, call({ page: 2, page_size: 10 }));
    expect(reply.data).toHaveLength(10);
    expect((reply.data as { uuid: string }[]).map((row) => row.uuid)).toEqual(Array.from({ length: 10 }, (_, i) => `row_${String(i + 11).padStart(3, '0')}`));
    expect(reply.pageInfo).toEqual({ count: 10, pageIndex: 2, pageSize: 10, totalCount: 30 });
  });

  it.each<[string, Record<string, unknown> | undefined, { count: number; pageIndex: number; pageSize: number; totalCount: number }]>([
    ['the template page size without a query', undefined, { count: 20, pageIndex: 1, pageSize: 20, totalCount: 60 }],
    ['"limit" when "page_size" is absent', { limit: 5 }, { count: 5, pageIndex: 1, pageSize: 5, totalCount: 15 }],
    ['numbers sent as text', { page: '3', page_size: '4' }, { count: 4, pageIndex: 3, pageSize: 4, totalCount: 12 }],
    ['the last page', { page: 3, page_size: 10 }, { count: 10, pageIndex: 3, pageSize: 10, totalCount: 30 }],
    ['at least one row past the end', { page: 9, page_size: 10 }, { count: 1, pageIndex: 9, pageSize: 10, totalCount: 30 }],
    ['nonsense paging as the template', { page: -1, page_size: 'many' }, { count: 20, pageIndex: 1, pageSize: 20, totalCount: 60 }],
  ])('uses %s', (_name, query, pageInfo) => {
    expect(mockListReply(template, call(query)).pageInfo).toEqual(pageInfo);
  });

  it('keeps a larger template total and answers no rows for a template without rows', () => {
    expect(mockListReply({ ...template, pageInfo: { totalCount: 95 } }, call({ page_size: 10 })).pageInfo.totalCount).toBe(95);
    expect(mockListReply({ data: [] }, call())).toEqual({ data: [], pageInfo: { count: 0, pageIndex: 1, pageSize: 10, totalCount: 0 } });
  });

  it('fills the rows under another key when the list names it', () => {
    const reply = mockListReply({ servers: [{ server_uuid: 's' }] }, call({ page_size: 2 }), 'servers');
    expect(reply.servers).toEqual([{ server_uuid: 's_001' }, { server_uuid: 's_002' }]);
  });
});

describe('mock streams', () => {
  const event = { type: 'x', event_uuid: 'evt', payload: { event_type: 'x', session_uuid: 's' } };

  it('answers one event per requested type, typed in the event and its payload', () => {
    const events = mockStreamReply(event, call(undefined, { event_types: ['a', 'b'] }), requestedEventTypes(call(undefined, { event_types: ['a', 'b'] })));
    expect(events).toEqual([
      { type: 'a', event_uuid: 'evt_001', payload: { event_type: 'a', session_uuid: 's_001' } },
      { type: 'b', event_uuid: 'evt_002', payload: { event_type: 'b', session_uuid: 's_002' } },
    ]);
  });

  it('sets "event_type" on events that carry no "type", and answers the single event when none is asked for', () => {
    expect(mockStreamReply({ event_type: 'x' }, call(), ['y'])).toEqual([{ event_type: 'y' }]);
    expect(mockStreamReply(event, call(), [])).toHaveLength(1);
  });

  it.each([
    [{ event_types: 'a, b,,' }, ['a', 'b']],
    [{ types: ['a', 3, ' '] }, ['a']],
    [{}, []],
  ])('reads the requested types of %j', (query, expected) => {
    expect(requestedEventTypes(call(query))).toEqual(expected);
  });
});
