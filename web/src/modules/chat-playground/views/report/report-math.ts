import type { KatexOptions } from 'katex';
import remarkMath from 'remark-math';

import 'katex/dist/katex.min.css';

import type { MarkdownSurface } from '../markdown/MarkdownBlock';
import { MARKDOWN_COMPONENTS, reportUrlTransform } from '../markdown/markdown-components';
import { ReportLink } from './ReportLink';
import { rehypeKatexDom } from './rehype-katex-dom';

/**
 * TeX in report Markdown. Agents write it, so KaTeX runs untrusted: no \href, \url,
 * \includegraphics or \html commands, bounded sizes and macro expansion, and a formula that
 * fails shows its source.
 */
export const REPORT_KATEX_OPTIONS: KatexOptions = { trust: false, strict: 'ignore', maxSize: 20, maxExpand: 200, output: 'htmlAndMathml' };

export const REPORT_MARKDOWN: MarkdownSurface = {
  remark: [remarkMath],
  rehype: [[rehypeKatexDom, REPORT_KATEX_OPTIONS]],
  components: { ...MARKDOWN_COMPONENTS, a: ReportLink },
  urlTransform: reportUrlTransform,
};
