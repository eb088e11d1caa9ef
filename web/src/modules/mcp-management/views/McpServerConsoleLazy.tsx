import { lazy } from 'react';

// The console (with its editor and highlighter) is a chunk of its own, loaded with its section.
export const McpServerConsoleLazy = lazy(async () => ({ default: (await import('./McpServerConsole')).McpServerConsole }));
