import { useId, type ReactNode } from 'react';

import { useLocale } from '../../../i18n';
import { FormField, Input, PasswordField } from '../../../ui';
import type { AuthFormModel, FormField as FieldName } from '../model/useAuthForm';
import type { AuthField } from '../model/validateAuthField';

export interface AuthTextFieldProps {
  form: AuthFormModel;
  field: FieldName;
  /** Whether the field's rules apply on this screen. */
  validated?: boolean;
  disabled?: boolean;
  autoComplete?: string;
  inputMode?: 'text' | 'numeric' | 'tel' | 'email';
  type?: 'text' | 'password' | 'email' | 'tel';
  hint?: ReactNode;
  /** Labels as placeholders (the login form). */
  placeholderOnly?: boolean;
  wrap?: (input: ReactNode) => ReactNode;
}

/** One field of the account forms: its label, value, touched state and the first rule it breaks. */
export function AuthTextField({ form, field, validated = false, disabled, autoComplete, inputMode, type = 'text', hint, placeholderOnly, wrap }: AuthTextFieldProps) {
  const { t } = useLocale('native-auth');
  const id = useId();
  const label = t(field);
  const messageKey = validated ? form.messageKey(field as AuthField, true) : null;
  const common = {
    id,
    ref: form.inputRef(field),
    value: form.values[field],
    disabled,
    autoComplete,
    inputMode,
    invalid: messageKey !== null,
    placeholder: placeholderOnly ? label : undefined,
    'aria-label': placeholderOnly ? label : undefined,
    onValueChange: (value: string) => form.setValue(field, value),
    onBlur: () => form.touch(field),
  };
  const input =
    type === 'password' ? (
      <PasswordField {...common} showLabel={t('showPassword')} hideLabel={t('hidePassword')} />
    ) : (
      <Input {...common} type={type} />
    );
  return (
    <FormField
      label={placeholderOnly ? undefined : label}
      htmlFor={id}
      hint={hint}
      error={messageKey ? t(messageKey, { field: label }) : undefined}
    >
      {wrap ? wrap(input) : input}
    </FormField>
  );
}
