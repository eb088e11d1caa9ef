import { config } from 'zod';

// The desktop page runs under a policy without 'unsafe-eval'. Zod would otherwise probe for
// eval (and compile object parsers with it) when the first object schema is built, so this
// module is imported before any schema exists.
config({ jitless: true });
