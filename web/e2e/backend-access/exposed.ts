export * as http from '../../src/http';
export * as api from '../../src/api';
export * as events from '../../src/events';
