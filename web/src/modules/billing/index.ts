import { lazy } from 'react';

// The usage console (and Chart.js with it) loads only with its section.
export const UsageStatsConsole = lazy(async () => ({ default: (await import('./views/UsageStatsConsole')).UsageStatsConsole }));
