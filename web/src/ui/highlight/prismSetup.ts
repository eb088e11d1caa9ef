// Prism must not scan the document by itself: every highlighted text goes through
// `highlightCode`. Set before Prism's own module runs.
const scope = globalThis as { Prism?: { manual?: boolean; disableWorkerMessageHandler?: boolean } };
scope.Prism = { ...(scope.Prism ?? {}), manual: true, disableWorkerMessageHandler: true };
export {};
