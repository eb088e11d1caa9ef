import { describe, expect, it } from 'vitest';

import { normaliseMobile, validateAuthField, type AuthField } from './validateAuthField';

const EMOJI = '😀';

describe('validateAuthField', () => {
  it.each<[AuthField, string, string | null]>([
    ['name', '', 'fieldRequired'],
    ['name', '   ', 'fieldRequired'],
    ['name', EMOJI.repeat(128), null],
    ['name', EMOJI.repeat(129), 'nameTooLong'],
    ['workspace_name', `  ${'a'.repeat(128)}  `, null],
    ['workspace_name', 'a'.repeat(129), 'nameTooLong'],
    ['email', 'ann@example.com', null],
    ['email', ' ann.lee+work@mail.example.org ', null],
    ['email', 'ann@@example.com', 'emailInvalid'],
    ['email', 'ann@', 'emailInvalid'],
    ['email', 'ann..lee@example.com', 'emailInvalid'],
    ['email', 'ann lee@example.com', 'emailInvalid'],
    ['email', 'ann@example..com', 'emailInvalid'],
    ['email', '用户@例子.中国', null],
    ['email', "o'hara!#$%&*/=?^_`{|}~-@example.com", null],
    ['email', 'ann@[192.168.1.10]', null],
    ['email', 'ann@[192.168.01.10]', 'emailInvalid'],
    ['email', 'ann@[256.1.1.1]', 'emailInvalid'],
    ['email', 'ann@[IPv6:2001:db8::1]', null],
    ['email', 'ann@[IPv6:2001:db8::g]', 'emailInvalid'],
    ['email', 'ann@[2001:db8::1]', 'emailInvalid'],
    ['email', 'ann@[::ffff:192.0.2.1]', null],
    ['email', `${'a'.repeat(64)}@${'b'.repeat(185)}.com`, null],
    ['email', `${'a'.repeat(64)}@${'b'.repeat(186)}.com`, 'emailTooLong'],
    ['mobile', '13800138000', null],
    ['mobile', '+8613800138000', null],
    ['mobile', '+86 13800138000', 'mobileInvalid'],
    ['mobile', '23800138000', 'mobileInvalid'],
    ['mobile', '1380013800', 'mobileInvalid'],
    ['code', '123456', null],
    ['code', '12345', 'codeFormat'],
    ['code', '１２３４５６', 'codeFormat'],
    ['password', 'Abc123!', 'passwordTooShort'],
    ['password', '密码好', 'passwordClasses'],
    ['password', 'Abcdefgh', 'passwordClasses'],
    ['password', 'abcdefg1', 'passwordClasses'],
    ['password', 'Abcdefg1', null],
    ['password', 'abcdef1!', null],
    ['password', ' 密码Aa1', null],
    ['password', `Aa1${'x'.repeat(4_093)}`, null],
    ['password', `Aa1${'x'.repeat(4_094)}`, 'passwordTooLong'],
  ])('%s %j → %s', (field, value, expected) => {
    expect(validateAuthField(field, value)).toBe(expected);
  });

  it('keeps blanks in a password: seven ASCII characters are too short, three Chinese characters are long enough', () => {
    expect(validateAuthField('password', '       ')).toBe('passwordTooShort');
    expect(validateAuthField('password', '密码好')).not.toBe('passwordTooShort');
  });

  it.each([
    ['+8613800138000', '13800138000'],
    [' 13800138000 ', '13800138000'],
    ['+86 13800138000', ' 13800138000'],
  ])('normalises %j to %j', (typed, normalised) => {
    expect(normaliseMobile(typed)).toBe(normalised);
  });
});
