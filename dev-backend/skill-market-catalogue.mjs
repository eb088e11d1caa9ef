// What the loopback marketplace lists and its package store holds, shared by the two services
// (each runs on its own origin, in one process).
import { marketCatalogue } from './skill-samples.mjs';

function entryOf(item) {
  const base = {
    latest_version: item.version,
    package_key: item.packageKey,
    sha256: item.sha256,
    size: item.size,
    permissions: item.permissions,
  };
  // One sample keeps its identity in the manifest only, as some publishers send it.
  if (item.manifestOnly) {
    return { ...base, manifest: { publisher: item.publisher, id: item.id, name: item.name, description: item.description, version: item.version, tags: item.tags } };
  }
  return { ...base, publisher: item.publisher, id: item.id, name: item.name, description: item.description, tags: item.tags };
}

function fresh() {
  const items = marketCatalogue();
  return {
    entries: items.map(entryOf),
    packages: new Map(items.map((item) => [item.packageKey, item.bytes])),
  };
}

export const catalogue = fresh();

export function resetCatalogue() {
  const next = fresh();
  catalogue.entries = next.entries;
  catalogue.packages = next.packages;
}
