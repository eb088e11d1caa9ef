// Types for the TypeScript callers (browser tests) of the package helpers.
export function writeTarGz(files: Record<string, string | Buffer>): Buffer;
export function readArchive(bytes: Uint8Array): Map<string, Buffer>;
