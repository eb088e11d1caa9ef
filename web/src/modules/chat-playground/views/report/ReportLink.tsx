import type { ComponentProps, MouseEvent } from 'react';
import { useInRouterContext, useNavigate } from 'react-router';
import type { ExtraProps } from 'streamdown';

import { sanitizeReportLink } from '../../model/report/sanitize-report-link';

function RoutedLink({ href, children }: { href: string; children: ComponentProps<'a'>['children'] }) {
  const navigate = useNavigate();
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    void navigate(href);
  };
  return (
    <a href={href} className="collaboration-chat-panel__rich-link" onClick={onClick}>
      {children}
    </a>
  );
}

function scrollToFragment(event: MouseEvent<HTMLAnchorElement>, fragment: string) {
  event.preventDefault();
  const scope = event.currentTarget.closest('[data-report-theme], [data-report-dialog]');
  const id = decodeURIComponent(fragment.slice(1));
  const target = scope && [...scope.querySelectorAll('[id]')].find((element) => element.id === id || element.id === `user-content-${id}`);
  target?.scrollIntoView({ block: 'start', behavior: 'smooth' });
}

/**
 * A link inside a report: a fragment scrolls within the report, a root-relative path goes
 * through the application's router, an http(s) address opens outside; nothing loads a page.
 */
export function ReportLink({ href, children }: ComponentProps<'a'> & ExtraProps) {
  const inRouter = useInRouterContext();
  const safe = sanitizeReportLink(href);
  if (!safe) return <span className="collaboration-chat-panel__rich-link-text">{children}</span>;
  if (safe.startsWith('#')) {
    return (
      <a href={safe} className="collaboration-chat-panel__rich-link" onClick={(event) => scrollToFragment(event, safe)}>
        {children}
      </a>
    );
  }
  if (safe.startsWith('/')) {
    return inRouter ? <RoutedLink href={safe}>{children}</RoutedLink> : <span className="collaboration-chat-panel__rich-link-text">{children}</span>;
  }
  return (
    <a href={safe} className="collaboration-chat-panel__rich-link" target="_blank" rel="noopener noreferrer">
      {children}
    </a>
  );
}
