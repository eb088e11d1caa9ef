import EditorExport from 'react-simple-code-editor';

import { highlightCode } from '../../../ui/highlight';

// The package is CommonJS with a "default" member; the bundle may hand us either shape.
const Editor = (EditorExport as unknown as { default?: typeof EditorExport }).default ?? EditorExport;

export function JsonEditor({ value, onChange, label, invalid }: { value: string; onChange: (text: string) => void; label: string; invalid?: boolean }) {
  return (
    <div className={`mcp-json-editor ui-code-block language-json${invalid ? ' mcp-json-editor--invalid' : ''}`}>
      <label className="visually-hidden" htmlFor="mcp-json-editor">
        {label}
      </label>
      <Editor
        value={value}
        onValueChange={onChange}
        highlight={(code) => highlightCode(code, 'json')}
        padding={0}
        tabSize={2}
        insertSpaces
        textareaId="mcp-json-editor"
        className="mcp-json-editor__field"
        spellCheck={false}
        autoCapitalize="off"
        autoCorrect="off"
      />
    </div>
  );
}
