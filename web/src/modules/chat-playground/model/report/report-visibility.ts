import { isReportElement, type ReportElement } from './report-values';

const LIST_PROPS: Readonly<Record<string, string>> = {
  Stack: 'children', Carousel: 'children', Tabs: 'items', Accordion: 'items', Steps: 'items', ListBlock: 'items',
  OverviewCardBlock: 'items', SnippetCardBlock: 'items', ContextCardBlock: 'items', CompositeCardBlock: 'items',
  VisualCardBlock: 'items', SectionBlock: 'sections', TagBlock: 'tags',
};

const TEXT_PROPS: Readonly<Record<string, readonly string[]>> = {
  TextContent: ['text'], MarkDownRenderer: ['textMarkdown'], CodeBlock: ['codeString'], Label: ['text'], Text: ['value', 'subtext'],
  BoldText: ['value', 'subtext'], CardHeader: ['title', 'subtitle'], InlineHeader: ['heading', 'description'],
  TextCallout: ['title', 'description'], Callout: ['title', 'description'], StepsItem: ['title', 'details'],
  TabItem: ['trigger', 'content'], AccordionItem: ['trigger', 'content'], SectionItem: ['trigger', 'content'],
};

/** Whether a value shows anything: blank texts, separators and empty containers do not. Bounded by the caller's depth limit. */
export function isVisible(value: unknown, depth = 0): boolean {
  if (depth > 64) return false;
  if (typeof value === 'string') return value.trim() !== '';
  if (Array.isArray(value)) return value.some((entry) => isVisible(entry, depth + 1));
  if (!isReportElement(value)) return typeof value === 'number' || typeof value === 'boolean';
  return elementVisible(value, depth);
}

function elementVisible(element: ReportElement, depth: number): boolean {
  const { props } = element;
  switch (element.typeName) {
    case 'Separator':
      return false;
    case 'Modal':
      return isVisible(props.title, depth + 1) && isVisible(props.children, depth + 1);
    case 'EntityList':
      return !!props.header || !!props.footer || (Array.isArray(props.rows) && props.rows.length > 0);
    case 'ImageGallery':
      return Array.isArray(props.images) && props.images.length > 0;
  }
  if (element.typeName === 'Callout' && props.visible === false) return false;
  const list = LIST_PROPS[element.typeName];
  if (list) return isVisible(props[list], depth + 1);
  const texts = TEXT_PROPS[element.typeName];
  if (texts) return texts.some((name) => isVisible(props[name], depth + 1));
  return true;
}
