export * from './plan-interaction-state';
export * from './plan-message-events';
export * from './plan-revision-reconciliation';
export * from './plan-demo';
