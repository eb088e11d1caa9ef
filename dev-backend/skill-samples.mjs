// Sample skills of the loopback services: the workspace's built-in and own skills, and the
// marketplace's published ones. Every package is a real archive built from these files.
import { createHash } from 'node:crypto';

import { writeTarGz } from './skill-archive.mjs';

const doc = (name, description, body) => `---\nname: ${name}\ndescription: ${description}\n---\n\n${body}\n`;

export const BUILT_IN_SKILLS = [
  {
    id: 'web-search',
    alias: 'Web Search',
    description: 'Searches the web and cites the pages it used.',
    icon: 'search',
    files: {
      'SKILL.md': doc('web-search', 'Searches the web and cites the pages it used', '# Web search\n\nUse this skill when a question needs current facts.\n\n1. Form two or three focused queries.\n2. Open the most relevant results.\n3. Answer with a short summary and a numbered list of sources.\n\n| Step | Tool |\n| --- | --- |\n| search | `search.query` |\n| read | `browser.open` |\n'),
      'scripts/query.py': 'import sys\n\n\ndef main(q: str) -> None:\n    print(f"searching for {q}")\n\n\nif __name__ == "__main__":\n    main(" ".join(sys.argv[1:]))\n',
      'config/defaults.yaml': 'max_results: 8\nsafe_search: true\nlanguages:\n  - en\n  - zh\n',
    },
  },
  {
    id: 'code-review',
    alias: 'Code Review',
    description: 'Reviews a change for correctness, safety and readability.',
    icon: 'review',
    files: {
      'SKILL.md': doc('code-review', 'Reviews a change for correctness, safety and readability', '# Code review\n\nRead the diff first, then the surrounding code.\n\n```ts\n// Flag unchecked input at the boundary\nconst value = schema.parse(input);\n```\n\n- Correctness before style.\n- Point at the line, suggest the fix.\n'),
      'checklist.json': '{"checks":["tests","errors","naming"],"severity":{"blocker":1,"note":3}}',
    },
  },
];

export const WORKSPACE_SKILLS = [
  {
    id: 'release-notes',
    name: 'release-notes',
    description: 'Drafts release notes from merged changes.',
    icon: 'document',
    sourceType: 'manual',
    documentation: '# Release notes\n\nGroup the merged changes by area and write one line per user-visible change.',
  },
  {
    id: 'incident-summary',
    name: 'incident-summary',
    description: 'Summarises an incident timeline for the status page.',
    icon: 'security',
    sourceType: 'upload',
    files: {
      'SKILL.md': doc('incident-summary', 'Summarises an incident timeline for the status page', '# Incident summary\n\nState impact, start and end times, cause and follow-up actions.'),
      'templates/status.md': '## {{title}}\n\n**Impact:** {{impact}}\n',
    },
  },
];

function sha256(bytes) {
  return createHash('sha256').update(bytes).digest('hex');
}

const MARKET_SOURCES = [
  {
    publisher: 'keph-labs',
    id: 'pdf-toolkit',
    version: '1.2.0',
    name: 'PDF Toolkit',
    description: 'Extracts text and tables from PDF files and fills simple forms.',
    tags: ['documents', 'pdf', 'tables', 'forms'],
    permissions: ['filesystem'],
    files: {
      'SKILL.md': doc('pdf-toolkit', 'Extracts text and tables from PDF files', '# PDF toolkit\n\nUse `scripts/extract.py` to pull text page by page.'),
      'scripts/extract.py': 'def extract(path):\n    return []\n',
    },
  },
  {
    publisher: 'keph-labs',
    id: 'sql-helper',
    version: '0.4.1',
    name: 'SQL Helper',
    description: 'Writes and explains read-only SQL queries against a described schema.',
    tags: ['database', 'sql'],
    permissions: ['network'],
    files: {
      'SKILL.md': doc('sql-helper', 'Writes and explains read-only SQL queries', '# SQL helper\n\nNever write statements that change data.'),
    },
  },
  {
    publisher: 'northwind',
    id: 'meeting-notes',
    version: '2.0.0',
    manifestOnly: true,
    name: 'Meeting Notes',
    description: 'Turns a transcript into decisions, owners and dates.',
    tags: ['writing'],
    permissions: [],
    files: {
      'SKILL.md': doc('meeting-notes', 'Turns a transcript into decisions, owners and dates', '# Meeting notes\n\nList decisions first.'),
    },
  },
];

/** The marketplace's packages, each with its key, bytes, digest and size. */
export function marketCatalogue() {
  return MARKET_SOURCES.map((source) => {
    const bytes = writeTarGz(source.files);
    return { ...source, packageKey: `packages/${source.publisher}/${source.id}/${source.version}/${source.id}.tar.gz`, bytes, sha256: sha256(bytes), size: bytes.length };
  });
}
