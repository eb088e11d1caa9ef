import { NodeViewContent, NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from '@tiptap/react';
import { createContext, useContext, useMemo, useState } from 'react';

import { useLocale } from '../../../../../i18n';
import { LantrelBlock } from '../../editor/lantrelBlock';
import { parseNoteBlock } from '../../model/noteBlock';
import { scanNoteFences } from '../../model/noteFences';
import { KnowledgeNoteBlock, type NoteBlockContext } from '../KnowledgeNoteBlock';

export const LantrelBlockContext = createContext<NoteBlockContext | null>(null);

function drawnBlock(text: string) {
  const fences = scanNoteFences(text);
  const fence = fences[0];
  if (fences.length !== 1 || !fence || fence.start !== 0 || fence.raw !== text.replace(/\n+$/, '')) return undefined;
  return parseNoteBlock(fence.language, fence.body, fence.raw);
}

function LantrelBlockView({ node }: ReactNodeViewProps) {
  const { t } = useLocale('agents');
  const context = useContext(LantrelBlockContext);
  const text = node.textContent;
  const block = useMemo(() => drawnBlock(text), [text]);
  const [showSource, setShowSource] = useState(false);
  const sourceShown = showSource || block === undefined || context === null;
  return (
    <NodeViewWrapper className="workspace-knowledge__editor-block" data-source-shown={sourceShown ? 'true' : 'false'}>
      {block !== undefined && context !== null && (
        <div contentEditable={false} className="workspace-knowledge__editor-block-drawing">
          {!showSource && <KnowledgeNoteBlock block={block} context={context} />}
          <button
            type="button"
            className="workspace-knowledge__editor-block-toggle"
            onClick={() => setShowSource((value) => !value)}
          >
            {t(showSource ? 'workspace.knowledge.showBlock' : 'workspace.knowledge.editBlock')}
          </button>
        </div>
      )}
      <NodeViewContent<'pre'> as="pre" className="workspace-knowledge__editor-block-source" hidden={!sourceShown} />
    </NodeViewWrapper>
  );
}

/** The exact-text block drawn as the reader draws it, its source revealed on demand. */
export const DrawnLantrelBlock = LantrelBlock.extend({
  addNodeView() {
    return ReactNodeViewRenderer(LantrelBlockView);
  },
});
