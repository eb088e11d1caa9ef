import { forwardRef, useImperativeHandle, useLayoutEffect, useRef, type KeyboardEvent, type TextareaHTMLAttributes } from 'react';

export interface AutoGrowTextareaProps extends TextareaHTMLAttributes<HTMLTextAreaElement> {
  /** Called for Enter without Shift, never while an input method is composing. */
  onSubmitKey?: () => void;
}

const supportsFieldSizing = typeof CSS !== 'undefined' && typeof CSS.supports === 'function' && CSS.supports('field-sizing', 'content');

/** Enter while an input method composes text (or reports key code 229) belongs to the composition. */
export function isComposingEnter(event: KeyboardEvent): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}

/** A text area that grows with its text: by CSS where the browser can, else by its scroll height. */
export const AutoGrowTextarea = forwardRef<HTMLTextAreaElement, AutoGrowTextareaProps>(function AutoGrowTextarea(
  { onSubmitKey, onKeyDown, className, value, ...props },
  ref,
) {
  const inner = useRef<HTMLTextAreaElement>(null);
  useImperativeHandle(ref, () => inner.current as HTMLTextAreaElement);
  useLayoutEffect(() => {
    const element = inner.current;
    if (!element || supportsFieldSizing) return;
    element.style.height = 'auto';
    element.style.height = `${element.scrollHeight}px`;
  }, [value]);
  return (
    <textarea
      ref={inner}
      className={className ? `chat-plan-textarea ${className}` : 'chat-plan-textarea'}
      value={value}
      rows={1}
      onKeyDown={(event) => {
        onKeyDown?.(event);
        if (event.defaultPrevented || event.key !== 'Enter' || event.shiftKey || isComposingEnter(event) || !onSubmitKey) return;
        event.preventDefault();
        onSubmitKey();
      }}
      {...props}
    />
  );
});
