import type { RumConfig } from '../config';
import type { RumEvent } from './rumEventCleaner';

/** What the loader needs of a monitoring library. */
export interface RumLibrary {
  startView(name: string, pathname: string): void;
  addError(error: unknown, context: Record<string, unknown>): void;
  addAction(name: string, context: Record<string, unknown>): void;
  startSessionReplay(): void;
  stopSessionReplay(): void;
}

export interface RumLibraryOptions {
  config: RumConfig;
  service: string;
  brand: string;
  beforeSend: (event: RumEvent) => RumEvent | null;
}

export interface RumLibraryModule {
  startRumLibrary(options: RumLibraryOptions): RumLibrary;
}
