import '../../../theme/base.css';

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { AppProviders } from '../../../app/providers';
import { RenderReview } from './RenderReview';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppProviders>
        <RenderReview />
      </AppProviders>
    </StrictMode>,
  );
}
