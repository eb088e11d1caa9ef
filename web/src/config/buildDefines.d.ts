/** The deployment's release host origin, fixed when the web UI is built. */
declare const __KEPH_RELEASE_HOST__: string;
