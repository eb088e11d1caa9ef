import { createParser } from '@openuidev/lang-core';

import { checkReportAdmission } from '../model/report/check-report-admission';
import { REPORT_COMPONENT_LIBRARY } from '../model/report/report-library';

const parser = createParser(REPORT_COMPONENT_LIBRARY.toJSONSchema(), 'Card');

export function admit(source: string): boolean {
  return checkReportAdmission(source, () => 0).ok;
}

export function parseOnly(source: string): boolean {
  return parser.parse(source).root !== null;
}
