export * from './account';
export * from './sessions';
export * from './agents';
export * from './channels';
export * from './skills';
