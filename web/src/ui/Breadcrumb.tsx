import { Fragment, type ReactNode } from 'react';

export interface BreadcrumbItem {
  label: ReactNode;
  onClick?: () => void;
}

export function Breadcrumb({ items, navLabel }: { items: BreadcrumbItem[]; navLabel?: string }) {
  return (
    <nav className="ui-breadcrumb" aria-label={navLabel}>
      <ol className="ui-breadcrumb__list">
        {items.map((item, index) => {
          const last = index === items.length - 1;
          return (
            <Fragment key={index}>
              {index > 0 && (
                <li className="ui-breadcrumb__separator" aria-hidden="true">
                  /
                </li>
              )}
              <li className="ui-breadcrumb__item">
                {last ? (
                  <span className="ui-breadcrumb__current" aria-current="page">
                    {item.label}
                  </span>
                ) : item.onClick ? (
                  <button type="button" className="ui-breadcrumb__link" onClick={item.onClick}>
                    {item.label}
                  </button>
                ) : (
                  <span className="ui-breadcrumb__text">{item.label}</span>
                )}
              </li>
            </Fragment>
          );
        })}
      </ol>
    </nav>
  );
}
