/** The deployment's release host origin, fixed when the web UI is built. */
declare const __KEPH_RELEASE_HOST__: string;
/** The sign-in challenge's script address, fixed when the web UI is built. */
declare const __KEPH_CHALLENGE_SCRIPT__: string;
/** The deployment's public web-shell origin (empty when the deployment names none). */
declare const __KEPH_WEB_SHELL_ORIGIN__: string;
