import type { ReactNode } from 'react';

function Line(props: { children: ReactNode }) {
  return (
    <svg viewBox="0 0 24 24" width="1em" height="1em" fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true" focusable="false">
      {props.children}
    </svg>
  );
}

export const CloseTaskGlyph = () => (
  <Line>
    <path d="M4 21V4h11l-1.5 4L15 12H4" />
  </Line>
);
export const SuccessGlyph = () => (
  <Line>
    <circle cx="12" cy="12" r="9" />
    <path d="m8 12 3 3 5-6" />
  </Line>
);
export const FilesGlyph = () => (
  <Line>
    <path d="M21 12.5 12.5 21a5 5 0 0 1-7-7L14 5.5a3.5 3.5 0 0 1 5 5L10.5 19a2 2 0 0 1-3-3L15 8.5" />
  </Line>
);
export const InsightGlyph = () => (
  <Line>
    <path d="M9 18h6M10 21h4M12 3a6 6 0 0 0-3.5 10.9c.6.5 1 1.2 1 2.1h5c0-.9.4-1.6 1-2.1A6 6 0 0 0 12 3Z" />
  </Line>
);
export const ContextGlyph = () => (
  <Line>
    <path d="M4 5h16v11H8l-4 4Z" />
    <path d="M8 9h8M8 12h5" />
  </Line>
);
export const BackGlyph = () => (
  <Line>
    <path d="m15 18-6-6 6-6" />
  </Line>
);
