// Unit tests render views without loading their chunks; they see the texts a loaded chunk
// would have registered. Whether each chunk registers its texts is the browser tests' concern.
import { registerScreenTexts } from '../registerScreenTexts';
import { screenTexts } from './namespaceTexts';

for (const { namespace, texts } of screenTexts()) registerScreenTexts(namespace, texts);
