import { Fragment, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { Button } from './Button';
import { Glyph } from './Icons';

/** Page 1, the last page, and the current page with its two neighbours, ascending, no repeats. */
export function pageNumbersAround(currentPage: number, pageCount: number): number[] {
  const pages = [1, currentPage - 1, currentPage, currentPage + 1, pageCount].filter((n) => n >= 1 && n <= pageCount);
  return [...new Set(pages)].sort((a, b) => a - b);
}

export interface PaginationProps {
  currentPage: number;
  pageCount: number;
  onPageChange: (page: number) => void;
  compact?: boolean;
  label?: string;
  previousLabel?: string;
  nextLabel?: string;
}

export function Pagination({ currentPage, pageCount, onPageChange, compact = false, ...labels }: PaginationProps) {
  const { t } = useTranslation('common');
  if (pageCount <= 1) return null;
  const label = labels.label ?? t('storePaginationLabel');
  const previousLabel = labels.previousLabel ?? t('storePaginationPrevious');
  const nextLabel = labels.nextLabel ?? t('storePaginationNext');
  const first = currentPage <= 1;
  const last = currentPage >= pageCount;

  if (compact) {
    return (
      <nav className="ui-pagination ui-pagination--compact" aria-label={label}>
        <Button variant="ghost" size="sm" iconOnly title={previousLabel} aria-label={previousLabel} disabled={first} onClick={() => onPageChange(currentPage - 1)}>
          <Glyph name="Back" />
        </Button>
        <PageJumpField currentPage={currentPage} pageCount={pageCount} onPageChange={onPageChange} label={t('paginationJumpToPage', { count: pageCount })} />
        <span className="ui-pagination__total">/ {pageCount}</span>
        <Button variant="ghost" size="sm" iconOnly title={nextLabel} aria-label={nextLabel} disabled={last} onClick={() => onPageChange(currentPage + 1)}>
          <Glyph name="Back" className="ui-pagination__next-glyph" />
        </Button>
      </nav>
    );
  }

  const pages = pageNumbersAround(currentPage, pageCount);
  return (
    <nav className="ui-pagination" aria-label={label}>
      <Button variant="ghost" size="sm" disabled={first} onClick={() => onPageChange(currentPage - 1)}>
        {previousLabel}
      </Button>
      {pages.map((page, index) => (
        <Fragment key={page}>
          {index > 0 && page !== (pages[index - 1] ?? 0) + 1 && (
            <span className="ui-pagination__gap" aria-hidden="true">
              …
            </span>
          )}
          <Button
            variant={page === currentPage ? 'primary' : 'ghost'}
            size="sm"
            className="ui-pagination__page"
            aria-current={page === currentPage ? 'page' : undefined}
            onClick={() => page !== currentPage && onPageChange(page)}
          >
            {page}
          </Button>
        </Fragment>
      ))}
      <Button variant="ghost" size="sm" disabled={last} onClick={() => onPageChange(currentPage + 1)}>
        {nextLabel}
      </Button>
    </nav>
  );
}

function PageJumpField({
  currentPage,
  pageCount,
  onPageChange,
  label,
}: {
  currentPage: number;
  pageCount: number;
  onPageChange: (page: number) => void;
  label: string;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  const submit = () => {
    const text = (draft ?? '').trim();
    const page = /^\d+$/.test(text) ? Number(text) : NaN;
    if (Number.isInteger(page) && page >= 1 && page <= pageCount && page !== currentPage) onPageChange(page);
    setDraft(null);
  };
  return (
    <input
      className="ui-pagination__jump"
      inputMode="numeric"
      aria-label={label}
      value={draft ?? String(currentPage)}
      onFocus={(event) => event.currentTarget.select()}
      onChange={(event) => setDraft(event.target.value)}
      onBlur={() => setDraft(null)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          submit();
        }
      }}
    />
  );
}
