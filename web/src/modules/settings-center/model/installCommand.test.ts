import { describe, expect, it } from 'vitest';

import { cliInstallCommand, readCliInstallConfig, resolveCliBaseUrl } from './installCommand';
import { maskSecretKey } from './userSecretKey';

const context = { apiBaseUrl: 'https://agents.example.test/', origin: 'https://app.example.test', testDeployment: false };

describe('readCliInstallConfig', () => {
  it('derives the release folder and the Windows script from the Linux install address', () => {
    const config = readCliInstallConfig({ linux: { install_url: ' https://dl.example.test/cli/install.sh ' } }, context);
    expect(config).toEqual({
      cliBaseUrl: 'https://agents.example.test',
      installUrl: 'https://dl.example.test/cli/install.sh',
      releaseBaseUrl: 'https://dl.example.test/cli',
      windowsInstallUrl: 'https://dl.example.test/cli/install.ps1',
    });
  });

  it.each([
    [{ linux: { install_url: 'https://a.test/x/i.sh' }, windows: { install_url: 'https://w.test/i.ps1' } }, 'https://w.test/i.ps1'],
    [{ linux: { install_url: 'https://a.test/x/i.sh' }, win: { install_url: 'https://v.test/i.ps1' } }, 'https://v.test/i.ps1'],
    [{ linux: { install_url: 'https://a.test/x/i.sh' }, windows: { install_url: 'http://w.test/i.ps1' } }, null],
  ])('Windows script from %j → %s', (reply, expected) => {
    expect(readCliInstallConfig(reply, context).windowsInstallUrl).toBe(expected);
  });

  it.each([
    ['http://dl.example.test/i.sh', false, null],
    ['http://127.0.0.1:9/i.sh', false, null],
    ['http://127.0.0.1:9/i.sh', true, 'http://127.0.0.1:9/i.sh'],
    ['http://evil.test/i.sh', true, null],
    ['javascript:alert(1)', true, null],
  ])('a script at %s (test deployment %s) → %s', (url, testDeployment, expected) => {
    expect(readCliInstallConfig({ linux: { install_url: url } }, { ...context, testDeployment }).installUrl).toBe(expected);
  });

  it('reads a malformed reply as an empty configuration', () => {
    expect(readCliInstallConfig('nope', context)).toMatchObject({ installUrl: null, releaseBaseUrl: null, windowsInstallUrl: null });
    expect(readCliInstallConfig({ linux: { install_url: 7 } }, context).installUrl).toBeNull();
  });
});

describe('resolveCliBaseUrl', () => {
  it.each([
    ['/api', 'https://app.example.test', 'https://app.example.test/api'],
    ['/api/', 'https://app.example.test', 'https://app.example.test/api'],
    ['https://agents.test/', 'https://app.example.test', 'https://agents.test'],
    ['', 'https://app.example.test', 'https://app.example.test'],
  ])('%s on %s → %s', (base, origin, expected) => {
    expect(resolveCliBaseUrl(base, origin)).toBe(expected);
  });
});

describe('cliInstallCommand', () => {
  const config = readCliInstallConfig({ linux: { install_url: 'https://dl.test/cli/install.sh' } }, context);
  const key = 'sk-0123456789abcdefghijklmnopqrstu';

  it('writes the four bash lines', () => {
    expect(cliInstallCommand(config, 'linux', key)).toBe(
      'curl -fsSL https://dl.test/cli/install.sh | bash -s -- \\\n' +
        '  --release-base-url https://dl.test/cli \\\n' +
        '  --vorn-server https://agents.example.test \\\n' +
        `  --login ${key}`,
    );
    expect(cliInstallCommand(config, 'macos', key)).toBe(cliInstallCommand(config, 'linux', key));
  });

  it('writes the five PowerShell lines', () => {
    expect(cliInstallCommand(config, 'windows', key)).toBe(
      'iwr https://dl.test/cli/install.ps1 -OutFile $env:TEMP\\install-cli.ps1\n' +
        'powershell -ExecutionPolicy Bypass -File $env:TEMP\\install-cli.ps1 `\n' +
        '  -ReleaseBaseUrl https://dl.test/cli `\n' +
        '  -VornServer https://agents.example.test `\n' +
        `  -Login ${key}`,
    );
  });

  it('shows the masked key and is empty without the addresses', () => {
    expect(cliInstallCommand(config, 'linux', maskSecretKey(key))).toContain('--login ************rstu');
    const empty = { cliBaseUrl: 'https://a.test', installUrl: null, releaseBaseUrl: null, windowsInstallUrl: null };
    expect(cliInstallCommand(empty, 'linux', key)).toBe('');
    expect(cliInstallCommand(empty, 'windows', key)).toBe('');
    expect(cliInstallCommand({ ...config, cliBaseUrl: null }, 'linux', key)).toBe('');
  });
});
