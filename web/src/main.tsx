import './http/schemaPolicy';
import './theme/base.css';
import './boot/startupFailure.css';

import { boot } from './boot/boot';

void boot();
