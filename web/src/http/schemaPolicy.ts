// The desktop page's content security policy forbids evaluating code. Left alone, zod probes
// for that ability (new Function) as soon as the first object schema is built, and the probe
// shows up as a policy violation; its compiled fast path could never run there anyway.
// Imported first by the entry module and by every module that builds schemas.
import { z } from 'zod';

z.config({ jitless: true });
