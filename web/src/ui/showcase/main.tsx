import '../../theme/base.css';
import './showcase.css';

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { AppProviders } from '../../app/providers';
import { KitShowcase } from './KitShowcase';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppProviders>
        <KitShowcase />
      </AppProviders>
    </StrictMode>,
  );
}
