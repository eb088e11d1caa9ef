// Prism's language files are plain scripts that read the global `Prism` when they run, and a
// bundle may run them from a chunk shared between views before any view has started Prism's
// core. The core therefore starts with the application, in manual mode (no page scanning).
import '../ui/highlight/prismSetup';
import Prism from 'prismjs';

(globalThis as { Prism?: typeof Prism }).Prism = Prism;
