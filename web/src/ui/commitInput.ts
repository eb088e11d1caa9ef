// Decides when typed text is final. During an input-method composition nothing commits; the
// composition's end commits once; a change event that merely repeats the value committed at
// that end (some browsers send one right after) is skipped.

export interface CommitTracker {
  compositionStart(): void;
  compositionEnd(value: string): void;
  change(value: string, nativeComposing: boolean): void;
}

export function createCommitTracker(commit: (value: string) => void): CommitTracker {
  let composing = false;
  let echo: string | null = null;
  return {
    compositionStart() {
      composing = true;
      echo = null;
    },
    compositionEnd(value) {
      composing = false;
      echo = value;
      commit(value);
    },
    change(value, nativeComposing) {
      if (composing || nativeComposing) return;
      const repeated = echo !== null && echo === value;
      echo = null;
      if (!repeated) commit(value);
    },
  };
}
