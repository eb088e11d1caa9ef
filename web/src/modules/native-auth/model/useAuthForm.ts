import { useCallback, useRef, useState } from 'react';

import { normaliseMobile, validateAuthField, type AuthField, type AuthFieldMessageKey } from './validateAuthField';

export type FormField = 'username' | 'password' | 'name' | 'email' | 'mobile' | 'workspace_name' | 'code' | 'passcode';

export type FormValues = Record<FormField, string>;

const EMPTY: FormValues = { username: '', password: '', name: '', email: '', mobile: '', workspace_name: '', code: '', passcode: '' };

export const REGISTRATION_FIELDS: readonly AuthField[] = ['name', 'email', 'mobile', 'code', 'password', 'workspace_name'];

/** Form values, the touched set and field focus of the account pages. Passwords live only here. */
export function useAuthForm(initial: Partial<FormValues>) {
  const [values, setValues] = useState<FormValues>(() => ({ ...EMPTY, ...initial }));
  const [touched, setTouched] = useState<ReadonlySet<FormField>>(() => new Set());
  const inputs = useRef(new Map<FormField, HTMLInputElement | null>());

  const setValue = useCallback((field: FormField, value: string) => {
    setValues((current) => {
      const next = { ...current, [field]: value };
      // A different number needs a new code.
      if (field === 'mobile' && normaliseMobile(value) !== normaliseMobile(current.mobile)) next.code = '';
      return next;
    });
  }, []);

  const touch = useCallback((field: FormField) => {
    setTouched((current) => (current.has(field) ? current : new Set(current).add(field)));
  }, []);

  const inputRef = useCallback(
    (field: FormField) => (element: HTMLInputElement | null) => {
      inputs.current.set(field, element);
    },
    [],
  );

  /** The first failing field is marked and focused; answers whether every field passes. */
  const checkFields = useCallback(
    (fields: readonly AuthField[]): boolean => {
      const failing = fields.find((field) => validateAuthField(field, values[field]) !== null);
      if (!failing) return true;
      touch(failing);
      inputs.current.get(failing)?.focus();
      return false;
    },
    [touch, values],
  );

  const messageKey = useCallback(
    (field: AuthField, validated: boolean): AuthFieldMessageKey | null =>
      validated && touched.has(field) ? validateAuthField(field, values[field]) : null,
    [touched, values],
  );

  /** On a change of state: the touched set, the passcode, and as the state demands the code and password. */
  const resetForState = useCallback((state: string) => {
    setTouched(new Set());
    setValues((current) => ({
      ...current,
      passcode: '',
      code: state === 'anonymous' ? current.code : '',
      password: state === 'anonymous' ? current.password : '',
    }));
  }, []);

  return { values, setValue, touch, inputRef, checkFields, messageKey, resetForState, clear: setValue };
}

export type AuthFormModel = ReturnType<typeof useAuthForm>;
