export { DesktopUpdateModal } from './DesktopUpdateModal';
export { DesktopUpdateFlow, createDesktopUpdateFlow, type DesktopUpdateState } from './DesktopUpdateFlow';
export {
  checkDesktopUpdate,
  installDesktopUpdate,
  requestDesktopUpdateCheck,
  onDesktopUpdateCheckRequested,
  downloadPercent,
  DESKTOP_UPDATE_CHECK_EVENT,
  type DesktopUpdate,
  type DesktopUpdateCheckResult,
  type DownloadProgress,
  type UpdateInfo,
} from './desktopUpdate';
