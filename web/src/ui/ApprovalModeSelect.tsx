import { cx } from './cx';
import { HandIcon, ShieldAlertIcon } from './Icons';
import { Select, type SelectOption, type SelectProps } from './Select';

export type ApprovalMode = 'default' | 'full_access';

export interface ApprovalModeLabels {
  defaultLabel: string;
  defaultDescription: string;
  fullAccessLabel: string;
  fullAccessDescription: string;
}

export function approvalModeOptions(labels: ApprovalModeLabels): SelectOption[] {
  return [
    {
      value: 'default',
      label: labels.defaultLabel,
      description: labels.defaultDescription,
      icon: <HandIcon />,
      className: 'ui-approval-mode-option--default',
    },
    {
      value: 'full_access',
      label: labels.fullAccessLabel,
      description: labels.fullAccessDescription,
      icon: <ShieldAlertIcon />,
      className: 'ui-approval-mode-option--full-access',
    },
  ];
}

export interface ApprovalModeSelectProps extends Omit<SelectProps, 'options' | 'value' | 'onChange'> {
  labels: ApprovalModeLabels;
  value: ApprovalMode;
  onValueChange: (mode: ApprovalMode) => void;
}

export function ApprovalModeSelect({ labels, value, onValueChange, className, ...props }: ApprovalModeSelectProps) {
  return (
    <Select
      {...props}
      options={approvalModeOptions(labels)}
      value={value}
      valueDisplay="label"
      onChange={(event) => {
        const next = event.target.value;
        if (next === 'default' || next === 'full_access') onValueChange(next);
      }}
      className={cx(
        'ui-approval-mode-select',
        value === 'full_access' && 'ui-approval-mode-select--full-access',
        className,
      )}
    />
  );
}
