export {
  initializeRum,
  refreshRumRouteView,
  reportReactErrorToRum,
  startRumSessionReplayRecording,
  stopRumSessionReplayRecording,
  trackReportDisplayAction,
  trackRumRouteView,
} from './rumLoader';
export { useRumRouteViews } from './useRumRouteViews';
export { cleanRumEvent, redactText, type RumEvent } from './rumEventCleaner';
