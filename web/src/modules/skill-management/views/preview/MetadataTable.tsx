import { cx } from '../../../../ui';
import { isNarrowColumn, metadataLayout, type PlainJson } from '../../model';

function Grid({ columns, rows }: { columns: string[]; rows: Record<string, PlainJson>[] }) {
  return (
    <div className="skill-preview-table-shell">
      <table className="skill-metadata-grid">
        <thead>
          <tr>
            {columns.map((column) => (
              <th key={column} className={cx(isNarrowColumn(column) && 'is-narrow')}>
                {column}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, index) => (
            <tr key={index}>
              {columns.map((column) => (
                <td key={column} className={cx(isNarrowColumn(column) && 'is-narrow')}>
                  {row[column] === undefined ? null : <MetadataValue value={row[column]} label={column} />}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function MetadataValue({ value, label }: { value: PlainJson; label?: string }) {
  const layout = metadataLayout(value, label);
  switch (layout.kind) {
    case 'scalar':
    case 'empty':
      return <span className="skill-metadata-text">{layout.text}</span>;
    case 'rows':
      return (
        <ul className="skill-metadata-rows">
          {layout.items.map((item, index) => (
            <li key={index}>
              <MetadataValue value={item} />
            </li>
          ))}
        </ul>
      );
    case 'grid':
      return <Grid columns={layout.columns} rows={layout.rows} />;
    case 'pairs':
      return (
        <table className="skill-metadata-pairs">
          <tbody>
            {layout.entries.map(([key, item]) => (
              <tr key={key}>
                <th scope="row" className={cx(isNarrowColumn(key) && 'is-narrow')}>
                  {key}
                </th>
                <td>
                  <MetadataValue value={item} label={key} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      );
  }
}

/** The front matter shown above the body. */
export function MetadataTable({ data }: { data: Record<string, PlainJson> }) {
  return (
    <section className="skill-metadata">
      <MetadataValue value={data} />
    </section>
  );
}
