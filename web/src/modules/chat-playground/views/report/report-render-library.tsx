import { defineComponent, type ComponentRenderer, type ComponentRenderProps, type DefinedComponent } from '@openuidev/react-lang';
import { createElement, type ReactNode } from 'react';

import { REPORT_COMPONENT_LIBRARY } from '../../model/report/report-library';
import { columnType, columnValues, isReportElement, type ReportElement } from '../../model/report/report-values';
import { sanitizeReportLink } from '../../model/report/sanitize-report-link';
import { MarkdownBlock } from '../markdown/MarkdownBlock';
import { useReportRender } from './report-context';
import { REPORT_MARKDOWN } from './report-math';
import { cleanImageSources, stripStepNumber } from './report-image-rule';
import { ReportModal } from './ReportModal';

type Props = Record<string, unknown>;
type Renderer = ComponentRenderer<Props>;

function base(name: string): Renderer {
  return REPORT_COMPONENT_LIBRARY.components[name]!.component as Renderer;
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type AnyDefined = DefinedComponent<any>;

type Draw = (args: ComponentRenderProps<Props>) => ReactNode;

function define(name: string, component: Draw): AnyDefined {
  const definition = REPORT_COMPONENT_LIBRARY.components[name]!;
  return defineComponent({ name, props: definition.props, description: definition.description, component: component as Renderer }) as unknown as AnyDefined;
}

/** The kit's component drawn with props the chat has made safe first. */
function override(name: string, render: (args: ComponentRenderProps<Props>, kit: Draw) => ReactNode): AnyDefined {
  const kitComponent = base(name);
  const kit: Draw = (args) => createElement(kitComponent, args);
  function Overridden(args: ComponentRenderProps<Props>) {
    return <>{render(args, kit)}</>;
  }
  Overridden.displayName = `Report${name}`;
  return define(name, Overridden);
}

interface CardSource {
  title?: unknown;
  sourceName?: unknown;
  url?: unknown;
}

function Sources({ sources }: { sources: readonly CardSource[] }) {
  const { sourcesLabel } = useReportRender();
  if (sources.length === 0) return null;
  return (
    <section className="chat-openui-report__sources">
      <h4 className="chat-openui-report__sources-label">{sourcesLabel}</h4>
      <ol>
        {sources.map((source, index) => {
          const title = typeof source.title === 'string' ? source.title : '';
          const name = typeof source.sourceName === 'string' ? source.sourceName : '';
          const url = sanitizeReportLink(source.url);
          const external = url !== undefined && /^https?:/i.test(url);
          return (
            <li key={index}>
              {url && external ? (
                <a href={url} target="_blank" rel="noopener noreferrer">
                  {title || name || url}
                </a>
              ) : (
                <span>{[name, title].filter(Boolean).join(' · ')}</span>
              )}
            </li>
          );
        })}
      </ol>
    </section>
  );
}

function ReportCard({ props, renderNode, statementId }: ComponentRenderProps<Props>) {
  const { detachedModals } = useReportRender();
  const children = Array.isArray(props.children) ? props.children : [];
  const all = statementId === 'root' ? [...children, ...detachedModals] : children;
  const sources = Array.isArray(props.sources) ? (props.sources.filter((entry) => typeof entry === 'object' && entry !== null) as CardSource[]) : [];
  return (
    <div className="chat-openui-report__card">
      {renderNode(all)}
      <Sources sources={sources} />
    </div>
  );
}

function tableCell(value: unknown): unknown {
  if (isReportElement(value)) return cleanImageSources(value);
  if (Array.isArray(value)) return value.some((entry) => isReportElement(entry) || Array.isArray(entry)) ? value : JSON.stringify(value);
  if (typeof value === 'object' && value !== null) return JSON.stringify(value);
  return value;
}

function normalizeColumn(column: unknown): unknown {
  if (!isReportElement(column)) return column;
  const values = columnValues(column);
  return { ...column, props: { ...column.props, data: Array.isArray(values) ? values.map(tableCell) : values, type: columnType(column) } } satisfies ReportElement;
}

const IMAGE_BEARING = ['Image', 'ImageBlock', 'ImageText', 'ImageTextLarge', 'ListItem', 'ContextCardItem', 'VisualCardItem'];

/** The report language as drawn here: the kit's components with the chat's safety and layout rules. */
export const REPORT_RENDER_LIBRARY = REPORT_COMPONENT_LIBRARY.extend!({
  components: {
    override: [
      define('Card', ReportCard),
      ...IMAGE_BEARING.map((name) => override(name, ({ props, renderNode, statementId }, kit) => kit({ props: cleanImageSources(props) as Props, renderNode, statementId }))),
      override('ImageGallery', ({ props, renderNode, statementId }, kit) => {
        const { controlLabel } = useReportRender();
        const images = Array.isArray(props.images) ? props.images : [];
        const named = images.map((image, index) => {
          const entry = cleanImageSources(image) as Record<string, unknown>;
          return typeof entry.alt === 'string' && entry.alt.trim() ? entry : { ...entry, alt: controlLabel?.('galleryImage', index + 1) ?? `${index + 1}` };
        });
        return kit({ props: { ...props, images: named }, renderNode, statementId });
      }),
      override('Table', ({ props, renderNode, statementId }, kit) =>
        kit({ props: { ...props, columns: Array.isArray(props.columns) ? props.columns.map(normalizeColumn) : props.columns }, renderNode, statementId }),
      ),
      override('Steps', ({ props, renderNode, statementId }, kit) => {
        const items = Array.isArray(props.items) ? props.items : [];
        const cleaned = items.map((item, index) =>
          isReportElement(item) ? { ...item, props: { ...item.props, title: stripStepNumber(item.props.title, index + 1) } } : item,
        );
        return kit({ props: { ...props, items: cleaned }, renderNode, statementId });
      }),
      override('MarkDownRenderer', ({ props }) => (typeof props.textMarkdown === 'string' ? <MarkdownBlock text={props.textMarkdown} surface={REPORT_MARKDOWN} className="chat-openui-report__markdown" /> : null)),
      override('TextContent', ({ props }) => (typeof props.text === 'string' ? <MarkdownBlock text={props.text} surface={REPORT_MARKDOWN} className="chat-openui-report__text" /> : null)),
      override('Modal', ({ props, renderNode }) => <ReportModal title={typeof props.title === 'string' ? props.title : ''} size={props.size}>{renderNode(props.children)}</ReportModal>),
    ],
  },
});
