// Prism highlights every "language-*" element of the page by itself unless it is told, before it
// loads, that the application drives it. The chat draws highlighted code through React only.
const host = globalThis as { Prism?: { manual?: boolean } };
host.Prism = { ...host.Prism, manual: true };

export {};
