import './styles/iconfont.css';
import './styles/glyphs.css';
import './styles/controls.css';
import './styles/overlays.css';
import './styles/collections.css';

export { ActionMenu, type ActionMenuItem, type ActionMenuProps } from './ActionMenu';
export { AlertDialog, type AlertDialogProps } from './AlertDialog';
export {
  ApprovalModeSelect,
  approvalModeOptions,
  type ApprovalMode,
  type ApprovalModeLabels,
} from './ApprovalModeSelect';
export { Badge, type BadgeProps, type BadgeTone } from './Badge';
export { Breadcrumb, type BreadcrumbItem } from './Breadcrumb';
export { Button, buttonClassName, type ButtonProps, type ButtonVariant, type ControlSize } from './Button';
export { CheckboxField, type CheckboxFieldProps } from './CheckboxField';
export { copyText, copyWithSelectionFallback } from './clipboard';
export { cx } from './cx';
export { DateInput, type DateInputLabels, type DateInputProps } from './DateInput';
export { FileTypeBadge, fileTypeLabel } from './FileTypeBadge';
export { DependentOption, FormField } from './FormField';
export { HelpIcon } from './HelpIcon';
export { EditIcon, Glyph, PauseIcon, PlayIcon, WarningIcon } from './Icons';
export { Input, ListSearchInput, type InputProps } from './Input';
export { LoadingSpinner, type LoadingSpinnerProps } from './LoadingSpinner';
export { Modal, type ModalProps } from './Modal';
export { MultiSelect, type MultiSelectOption, type MultiSelectProps } from './MultiSelect';
export { PageHeader, type PageHeaderProps } from './PageHeader';
export { Pagination, pageNumbersAround, type PaginationProps } from './Pagination';
export { PasswordField, type PasswordFieldProps } from './PasswordField';
export { Popover, type PopoverProps } from './Popover';
export { RadioGroup, type RadioGroupProps } from './RadioGroup';
export { Select, type SelectChangeEvent, type SelectOption, type SelectProps } from './Select';
export { Skeleton } from './Skeleton';
export { ErrorStateCard, LoadingStateCard, StateEmpty } from './StateCards';
export { installStyleNonce, pageStyleNonce } from './styleNonce';
export { Switch, type SwitchProps } from './Switch';
export { Table, type TableColumn, type TableProps } from './Table';
export { SegmentedTabs, Tabs, type SegmentedTabsProps, type TabsProps } from './Tabs';
export { Textarea, type TextareaProps } from './Textarea';
export { ToastProvider, useToast } from './ToastProvider';
export { toast } from './toastStore';
export type { ToastDetails, ToastInput, ToastTone } from './toastModel';
export { OverflowTooltip, Tooltip, type TooltipProps } from './Tooltip';
export { useCopyToClipboard } from './useCopyToClipboard';
