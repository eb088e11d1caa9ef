// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, useLocation } from 'react-router';
import { afterEach, expect, it } from 'vitest';

import { MarkdownBlock } from '../markdown/MarkdownBlock';
import { REPORT_MARKDOWN } from './report-math';

afterEach(cleanup);

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

it('keeps report links inside the app: fragments scroll, paths route, http opens outside, scripts stay text', () => {
  render(
    <MemoryRouter initialEntries={['/playground/chat']}>
      <Where />
      <div data-report-theme="r1">
        <MarkdownBlock text={'[top](#top) [agents](/agents) [site](https://example.com) [bad](javascript:alert(1)) [two](//evil.example) $x^2$'} surface={REPORT_MARKDOWN} />
      </div>
    </MemoryRouter>,
  );
  const hrefs = [...document.querySelectorAll('a')].map((a) => [a.textContent, a.getAttribute('href'), a.getAttribute('target')]);
  expect(hrefs).toEqual([
    ['top', '#top', null],
    ['agents', '/agents', null],
    ['site', 'https://example.com', '_blank'],
  ]);
  fireEvent.click(screen.getByText('agents'));
  expect(screen.getByTestId('where').textContent).toBe('/agents');
  expect(document.querySelector('.katex')).not.toBeNull();
});
