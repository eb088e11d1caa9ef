import { defineComponent, type ComponentRenderer, type DefinedComponent } from '@openuidev/react-lang';
import { openuiChatLibrary, openuiLibrary } from '@openuidev/react-ui/genui-lib';
import { z } from 'zod';

export const REPORT_LIBRARY_ID = 'vorn-report@1';

/** The 46 components a report card may hold directly. */
export const REPORT_CONTENT_COMPONENTS = [
  'CardHeader', 'InlineHeader', 'TextContent', 'MarkDownRenderer', 'Callout', 'TextCallout', 'Separator', 'CodeBlock', 'Table',
  'LineChart', 'AreaChart', 'BarChart', 'HorizontalBarChart', 'SingleStackedBarChart', 'PieChart', 'RadarChart', 'RadialChart',
  'ScatterChart', 'Tabs', 'Accordion', 'Steps', 'SectionBlock', 'ListBlock', 'EntityList', 'Carousel', 'Stack', 'Modal', 'TagBlock',
  'Tag', 'Icon', 'Label', 'Text', 'BoldText', 'MetricIndicatorInline', 'MetricIndicatorWithStrikethrough', 'Image', 'ImageBlock',
  'ImageGallery', 'IconText', 'ImageText', 'ImageTextLarge', 'OverviewCardBlock', 'SnippetCardBlock', 'ContextCardBlock',
  'CompositeCardBlock', 'VisualCardBlock',
] as const;

/** Components that only live inside their parents. */
export const REPORT_PART_COMPONENTS = [
  'Col', 'Series', 'Slice', 'ScatterSeries', 'Point', 'TabItem', 'AccordionItem', 'StepsItem', 'SectionItem', 'ListItem',
  'OverviewCardItem', 'SnippetCardItem', 'ContextCardItem', 'CompositeCardItem', 'VisualCardItem',
] as const;

export const REPORT_COMPONENT_NAMES: ReadonlySet<string> = new Set<string>(['Card', ...REPORT_CONTENT_COMPONENTS, ...REPORT_PART_COMPONENTS]);

type AnyComponent = DefinedComponent<z.ZodObject>;

function kitComponent(name: string): AnyComponent {
  const found = (openuiChatLibrary.components[name] ?? openuiLibrary.components[name]) as AnyComponent | undefined;
  if (!found) throw new Error(`The report kit lacks the component ${name}`);
  return found;
}

function withSchema(name: string, props: z.ZodObject): AnyComponent {
  const base = kitComponent(name);
  return defineComponent({ name, props, description: base.description, component: base.component as ComponentRenderer<Record<string, unknown>> }) as unknown as AnyComponent;
}

/**
 * Reports are static: the kit's forms, buttons and editable parts are left out of the language.
 * A few (a card item's footer button) are the only type a static part allows; those stay
 * parseable and the admission check refuses any report that uses them.
 */
const KEPT_FOR_PARSING: ReadonlySet<string> = new Set(['Button']);
const INTERACTIVE = Object.keys(openuiChatLibrary.components).filter((name) => !REPORT_COMPONENT_NAMES.has(name) && !KEPT_FOR_PARSING.has(name));

function sliceLabels(): z.ZodType {
  return z.array(z.union([z.string(), kitComponent('Slice').ref]));
}

function buildLibrary() {
  const pie = withSchema(
    'PieChart',
    z.object({
      labels: sliceLabels(),
      values: z.array(z.number()).optional(),
      variant: z.enum(['pie', 'donut']).optional(),
      appearance: z.enum(['circular', 'semiCircular']).optional(),
    }),
  );
  const radial = withSchema('RadialChart', z.object({ labels: sliceLabels(), values: z.array(z.number()).optional() }));
  const base = openuiChatLibrary.extend!({ components: { remove: INTERACTIVE, override: [pie, radial] } });
  const content = REPORT_CONTENT_COMPONENTS.filter((name) => name !== 'Stack' && name !== 'Modal');
  const stack = kitComponent('Stack');
  const modal = withSchema(
    'Modal',
    z.object({
      title: z.string(),
      open: z.null().optional(),
      children: z.array(z.union(content.map((name) => (base.components[name] ?? kitComponent(name)).ref) as unknown as [z.ZodType, z.ZodType])),
      size: z.enum(['sm', 'md', 'lg']).optional(),
    }),
  );
  const withLayout = base.extend!({ components: { add: [stack, modal] } });
  const refs = REPORT_CONTENT_COMPONENTS.map((name) => withLayout.components[name]!.ref);
  const card = withSchema(
    'Card',
    (kitComponent('Card').props as z.ZodObject).extend({ children: z.array(z.union(refs as unknown as [z.ZodType, z.ZodType])) }),
  );
  return withLayout.extend!({ components: { override: [card] } });
}

export const REPORT_COMPONENT_LIBRARY = buildLibrary();
