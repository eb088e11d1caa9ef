import { ScrollArea } from 'radix-ui';
import type { Key, ReactNode } from 'react';

import { cx } from './cx';
import { pageStyleNonce } from './styleNonce';

export interface TableColumn<Row> {
  key: string;
  title: ReactNode;
  render?: (row: Row, index: number) => ReactNode;
}

export interface TableProps<Row> {
  columns: TableColumn<Row>[];
  data: Row[];
  rowKey: keyof Row | ((row: Row) => Key);
  emptyText?: ReactNode;
  onRowClick?: (row: Row) => void;
  className?: string;
}

export function Table<Row>({ columns, data, rowKey, emptyText, onRowClick, className }: TableProps<Row>) {
  if (data.length === 0) return <div className={cx('ui-table__empty', className)}>{emptyText}</div>;
  const keyOf = (row: Row) => (typeof rowKey === 'function' ? rowKey(row) : (row[rowKey] as Key));
  return (
    <ScrollArea.Root className={cx('ui-table', className)} type="auto">
      <ScrollArea.Viewport className="ui-table__viewport" nonce={pageStyleNonce()}>
        <table className="ui-table__table">
          <thead>
            <tr>
              {columns.map((column) => (
                <th key={column.key} scope="col" className="ui-table__head">
                  {column.title}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {data.map((row, index) => (
              <tr
                key={keyOf(row)}
                className={cx('ui-table__row', onRowClick && 'ui-table__row--interactive')}
                onClick={onRowClick ? () => onRowClick(row) : undefined}
              >
                {columns.map((column) => (
                  <td key={column.key} className="ui-table__cell">
                    {column.render
                      ? column.render(row, index)
                      : String((row as Record<string, unknown>)[column.key] ?? '')}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </ScrollArea.Viewport>
      <ScrollArea.Scrollbar className="ui-table__scrollbar" orientation="horizontal">
        <ScrollArea.Thumb className="ui-table__thumb" />
      </ScrollArea.Scrollbar>
    </ScrollArea.Root>
  );
}
