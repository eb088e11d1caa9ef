import { useEffect, useState } from 'react';

// State attributes of the app shell for narrow viewports. There is no sidebar and the mobile
// navigation never opens, but the stylesheet keys its narrow layouts on these attributes.

export const COMPACT_MAX_WIDTH = 640;
export const COLLAPSE_MAX_WIDTH = 900;
export const VIEWPORT_SWITCH_MS = 80;
const SIDEBAR_COLLAPSED_KEY = 'vorn-front-sidebar-collapsed';

function storedCollapsed(): boolean {
  try {
    return window.localStorage.getItem(SIDEBAR_COLLAPSED_KEY) === 'true';
  } catch {
    return false;
  }
}

export interface ShellLayoutAttributes {
  'data-compact-viewport': 'true' | 'false';
  'data-sidebar-hidden': 'true';
  'data-sidebar-collapsed': 'true' | 'false';
  'data-sidebar-visual-collapsed': 'true' | 'false';
  'data-mobile-nav-phase': 'closed';
  'data-mobile-nav-active': 'true' | 'false';
  'data-mobile-viewport-switching': 'true' | 'false';
}

const flag = (value: boolean) => (value ? 'true' : 'false');

export function shellLayoutAttributes(width: number, collapsed: boolean, switching: boolean): ShellLayoutAttributes {
  const compact = width <= COMPACT_MAX_WIDTH;
  const mobileNavOpen = false;
  return {
    'data-compact-viewport': flag(compact),
    'data-sidebar-hidden': 'true',
    'data-sidebar-collapsed': flag(compact || collapsed),
    'data-sidebar-visual-collapsed': flag(compact ? !mobileNavOpen : collapsed),
    'data-mobile-nav-phase': 'closed',
    'data-mobile-nav-active': flag(compact && false),
    'data-mobile-viewport-switching': flag(switching),
  };
}

export function useShellLayout(): ShellLayoutAttributes {
  const [initialCollapsed] = useState(() => window.innerWidth <= COLLAPSE_MAX_WIDTH || storedCollapsed());
  const [width, setWidth] = useState(() => window.innerWidth);
  const [collapsed, setCollapsed] = useState(initialCollapsed);
  const [switching, setSwitching] = useState(false);

  useEffect(() => {
    let lastWidth = window.innerWidth;
    let switchTimer: ReturnType<typeof setTimeout> | undefined;
    const onResize = () => {
      const next = window.innerWidth;
      const wasNarrow = lastWidth <= COLLAPSE_MAX_WIDTH;
      const isNarrow = next <= COLLAPSE_MAX_WIDTH;
      if (isNarrow && !wasNarrow) setCollapsed(true);
      if (!isNarrow && wasNarrow) setCollapsed(initialCollapsed);
      if (next <= COMPACT_MAX_WIDTH && lastWidth > COMPACT_MAX_WIDTH) {
        setSwitching(true);
        clearTimeout(switchTimer);
        switchTimer = setTimeout(() => setSwitching(false), VIEWPORT_SWITCH_MS);
      }
      lastWidth = next;
      setWidth(next);
    };
    window.addEventListener('resize', onResize);
    return () => {
      window.removeEventListener('resize', onResize);
      clearTimeout(switchTimer);
    };
  }, [initialCollapsed]);

  return shellLayoutAttributes(width, collapsed, switching);
}
