// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';

import { buildCanvasSpec } from '../../../../chat';
import { applyLocale } from '../../../../i18n';
import { SAMPLE_CANVAS_BLOCKS } from '../../model/canvas/canvasSamples';
import { CanvasBlockView, CanvasView } from './CanvasView';

beforeAll(async () => {
  await applyLocale('en-US');
});
afterEach(cleanup);

describe('canvas view', () => {
  it('draws every block type of a canvas on its grid, without style attributes in markup', () => {
    const { container } = render(<CanvasView spec={buildCanvasSpec(SAMPLE_CANVAS_BLOCKS, { title: 'Checkout latency' })} />);
    expect(container.querySelectorAll('.chat-canvas-block')).toHaveLength(13);
    expect(container.querySelector('.chat-canvas-block--unsupported')).toBeNull();
    expect(screen.getByRole('link', { name: /Checkout overview/ }).getAttribute('rel')).toBe('noopener noreferrer');
    const item = container.querySelector<HTMLElement>('.chat-canvas__item');
    expect(item?.style.gridColumn).toBe('1 / span 4');
  });

  it('shows hostile or odd blocks as text, never as links or markup', () => {
    const { container } = render(
      <>
        <CanvasBlockView type="AgentPlatformLinkBlock" props={{ title: 'x', url: 'javascript:alert(1)', label: 'click' }} />
        <CanvasBlockView type="AgentNoteBlock" props={{ text: '<img src=x onerror=alert(1)>' }} />
        <CanvasBlockView type="AgentTableBlock" props={{ rows: 'nope', columns: { a: 1 } }} />
        <CanvasBlockView type="AgentMadeUpBlock" props={{ title: 'Mystery' }} />
      </>,
    );
    expect(container.querySelector('a')).toBeNull();
    expect(container.querySelector('img')).toBeNull();
    expect(screen.getByText('Mystery')).toBeTruthy();
  });

  it('draws nothing or a bare frame for malformed specs rather than failing', () => {
    const broken = { root: 'agent_canvas', elements: { agent_canvas: { type: 'AgentCanvas', props: {}, children: ['item'] }, item: { type: 'AgentGridItem', children: ['inner'] }, inner: { type: 'AgentNoteBlock' } }, state: {}, version: '1.0' };
    const { container } = render(<CanvasView spec={broken as never} />);
    expect(container.querySelectorAll('.chat-canvas-block')).toHaveLength(1);
    expect(render(<CanvasView spec={{ root: 'x', elements: {} } as never} />).container.innerHTML).toBe('');
  });
});
