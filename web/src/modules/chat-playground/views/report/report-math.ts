import type { KatexOptions } from 'katex';
import remarkMath from 'remark-math';

import 'katex/dist/katex.min.css';

import type { MarkdownMathPlugins } from '../markdown/MarkdownBlock';
import { rehypeKatexDom } from './rehype-katex-dom';

/**
 * TeX in report Markdown. Agents write it, so KaTeX runs untrusted: no \href, \url,
 * \includegraphics or \html commands, bounded sizes and macro expansion, and a formula that
 * fails shows its source.
 */
export const REPORT_KATEX_OPTIONS: KatexOptions = { trust: false, strict: 'ignore', maxSize: 20, maxExpand: 200, output: 'htmlAndMathml' };

export const REPORT_MATH: MarkdownMathPlugins = {
  remark: [remarkMath],
  rehype: [[rehypeKatexDom, REPORT_KATEX_OPTIONS]],
};
