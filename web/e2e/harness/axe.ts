// Accessibility checks with axe-core inside the page under test. Its source is evaluated through
// the browser's debugging protocol rather than added as a script element, so the page's content
// security policy stays as strict as it ships.
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';

import type { Page } from 'playwright-core';

type Impact = 'minor' | 'moderate' | 'serious' | 'critical';

export interface AxeFinding {
  rule: string;
  impact: Impact;
  help: string;
  /** Each offending element: its selector, the start of its markup and what axe says is wrong with it. */
  nodes: string[];
}

export interface AxeOptions {
  /** Only this part of the page (a CSS selector); the whole document by default. */
  include?: string;
  /** Rules to leave out, each with the reason in the caller's code. */
  disableRules?: string[];
  /** The impacts that count; "serious" and "critical" by default. */
  impacts?: Impact[];
}

const requireFromHere = createRequire(import.meta.url);
let axeSource: Promise<string> | undefined;

async function injectAxe(page: Page): Promise<void> {
  if (await page.evaluate(() => 'axe' in window)) return;
  axeSource ??= readFile(requireFromHere.resolve('axe-core/axe.min.js'), 'utf8');
  await page.evaluate(await axeSource);
}

/** The violations of the given impacts on the page as it stands now. */
export async function axeViolations(page: Page, options: AxeOptions = {}): Promise<AxeFinding[]> {
  await injectAxe(page);
  const impacts = options.impacts ?? ['serious', 'critical'];
  const found = await page.evaluate(
    async ({ include, disableRules }) => {
      const axe = (window as unknown as { axe: typeof import('axe-core') }).axe;
      const rules = Object.fromEntries(disableRules.map((id) => [id, { enabled: false }]));
      const result = await axe.run(include ? { include: [[include]] } : document, { resultTypes: ['violations'], rules });
      return result.violations.map((violation) => ({
        rule: violation.id,
        impact: (violation.impact ?? 'minor') as string,
        help: violation.help,
        nodes: violation.nodes.map((node) => `${node.target.join(' ')} ${node.html.slice(0, 240)}: ${node.failureSummary ?? ''}`),
      }));
    },
    { include: options.include, disableRules: options.disableRules ?? [] },
  );
  return found.filter((finding): finding is AxeFinding => impacts.includes(finding.impact as Impact));
}

/** One line per offending element, for a failure message that shows where to look. */
export function describeFindings(findings: AxeFinding[]): string {
  return findings.flatMap((finding) => finding.nodes.map((node) => `[${finding.impact}] ${finding.rule} (${finding.help}) ${node}`)).join('\n');
}
