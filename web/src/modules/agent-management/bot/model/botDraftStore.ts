// The shared conversation's composer drafts. They live in memory only, for the signed-in scope
// that typed them: a different user or sign-in token empties the store before anything is read.

export const BOT_DRAFT_LIMIT = 20;

export interface BotDraftScope {
  workspaceUuid: string;
  userUuid: string;
  agentUuid: string;
  botUuid: string;
  mainSessionUuid: string;
}

export interface BotComposerDraft {
  key: string;
  read: () => string;
  write: (text: string) => void;
  /** Clears the draft for a send; the returned function puts it back when the send fails and nothing was typed since. */
  beginSubmission: () => () => void;
}

export class BotDraftStore {
  private signInScope: string | null = null;
  private readonly drafts = new Map<string, string>();

  /** Follows the sign-in scope: a change of user or token forgets every draft. */
  enterScope(userUuid: string, token: string): void {
    const scope = `${userUuid}\u0000${token}`;
    if (scope === this.signInScope) return;
    this.signInScope = scope;
    this.drafts.clear();
  }

  read(key: string): string {
    return this.drafts.get(key) ?? '';
  }

  write(key: string, text: string): void {
    this.drafts.delete(key);
    if (text === '') return;
    this.drafts.set(key, text);
    // Insertion order is age order: the first key is the draft touched longest ago.
    while (this.drafts.size > BOT_DRAFT_LIMIT) {
      const oldest = this.drafts.keys().next().value;
      if (oldest === undefined) break;
      this.drafts.delete(oldest);
    }
  }

  get size(): number {
    return this.drafts.size;
  }

  composerDraft(scope: BotDraftScope): BotComposerDraft {
    const key = [scope.workspaceUuid, scope.userUuid, scope.agentUuid, scope.botUuid, scope.mainSessionUuid].join('\u0000');
    return {
      key,
      read: () => this.read(key),
      write: (text) => this.write(key, text),
      beginSubmission: () => {
        const sent = this.read(key);
        this.write(key, '');
        return () => {
          if (this.read(key) === '') this.write(key, sent);
        };
      },
    };
  }
}

/** One store for the whole page: drafts outlive the bot view while the user moves about. */
export const botDraftStore = new BotDraftStore();
