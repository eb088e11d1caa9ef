import { hasOversizedBlock, OVERSIZED_BLOCK } from './BoundedBlock';

type Split = (markdown: string) => string[];

/**
 * What appended text may hold that joins earlier blocks: an HTML or math block closed across
 * blank lines, a link definition or a footnote (which make the whole answer one block).
 */
const MERGES_BLOCKS = /[<$]|\]:|\[\^/;

/**
 * `hasOversizedBlock` for a text that grows at its end, as a streaming answer does. Blocks before
 * the last one are closed: appended text can only change the last block and add new ones, all
 * within the text from the last block's start. While that stretch is no longer than the smallest
 * limit and nothing oversized was found, the answer needs no split. Splitting the whole answer on
 * every delta cost as much as drawing it, and the split's one-entry cache, shared with the
 * renderer, was lost to the renderer's own, repaired, text each time.
 */
export class OversizedBlockCheck {
  #source = '';
  #oversized = false;
  /** Where the last block of `#source` starts; 0 when unknown. */
  #tailStart = 0;

  constructor(private readonly split: Split) {}

  check(source: string): boolean {
    const grown = this.#source !== '' && source.startsWith(this.#source) && !MERGES_BLOCKS.test(source.slice(this.#source.length - 1));
    if (grown && !this.#oversized && source.length - this.#tailStart <= OVERSIZED_BLOCK) {
      this.#source = source;
      return false;
    }
    this.#source = source;
    if (source.length <= OVERSIZED_BLOCK) {
      this.#oversized = false;
      this.#tailStart = 0;
      return false;
    }
    const blocks = this.split(source);
    this.#oversized = hasOversizedBlock(source, () => blocks);
    const last = blocks.at(-1) ?? '';
    this.#tailStart = source.endsWith(last) ? source.length - last.length : 0;
    return this.#oversized;
  }
}
