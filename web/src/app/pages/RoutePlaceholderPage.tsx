import { useRouteTitle } from '../shell/useRouteTitles';

/** Stands in for a page that is not built yet: the route's title and nothing else. */
export function RoutePlaceholderPage() {
  const { pageTitle } = useRouteTitle();
  return (
    <section className="route-placeholder" aria-labelledby="route-placeholder-title">
      <h1 id="route-placeholder-title" className="route-placeholder__title">
        {pageTitle}
      </h1>
    </section>
  );
}
