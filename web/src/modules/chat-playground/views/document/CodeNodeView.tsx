import { memo } from 'react';

import type { CodeNode } from '../../../../chat';
import { isShellLanguage, normalizeCodeLanguage, streamingShellTail } from '../../model/code-language';
import { reflowJavaLine } from '../../model/java-reflow';
import { CodeView } from '../markdown/CodeView';
import { AutoScrollViewport } from './AutoScrollViewport';

/** A code node: language label when given, highlighted body; long shell output shows its tail while it streams. */
export const CodeNodeView = memo(function CodeNodeView({ node, isStreaming }: { node: CodeNode; isStreaming: boolean }) {
  const language = normalizeCodeLanguage(node.language);
  const shellTail = isStreaming && isShellLanguage(node.language ?? language);
  const code = shellTail ? streamingShellTail(node.code) : language === 'java' ? reflowJavaLine(node.code) : node.code;
  return (
    <div className="collaboration-chat-panel__rich-code">
      {node.language?.trim() ? <div className="collaboration-chat-panel__code-language">{language}</div> : null}
      {shellTail ? (
        // Live shell output follows its newest line unless the reader scrolls up.
        <AutoScrollViewport active className="collaboration-chat-panel__code-scroll">
          <pre className="collaboration-chat-panel__code-body">
            <CodeView code={code} language={language} complete={false} />
          </pre>
        </AutoScrollViewport>
      ) : (
        <pre className="collaboration-chat-panel__code-body">
          <CodeView code={code} language={language} complete={!isStreaming} />
        </pre>
      )}
    </div>
  );
});
