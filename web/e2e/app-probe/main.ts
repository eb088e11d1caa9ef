// The shipped application, started exactly as its own entry starts it, with a handle on its
// backend-access layer: a browser test sends a request the way a view of the page would. The
// handle loads on demand, so the entry's own order of evaluation stays as shipped.
import '../../src/main';

Object.assign(window, { __appProbe: { api: () => import('../../src/api') } });
