import { describe, expect, it } from 'vitest';

import { containerInstallCommand, hostInstallCommand, installEndpointOf, shellQuote } from './installCommands';
import { installCommandsOf } from './installCommandsOf';

const values = { installUrl: 'https://get.example.test/kph-agent/install.sh', agentUuid: 'agt-123', apiKey: 'key_ABC123', endpoint: 'https://api.example.test' };

describe('install commands', () => {
  it('writes both commands byte for byte for plain values', () => {
    expect(hostInstallCommand(values)).toBe(
      'curl -fsSL https://get.example.test/kph-agent/install.sh | sudo bash -s -- \\\n' +
        '  --agent-id agt-123 \\\n' +
        '  --agent-api-key key_ABC123 \\\n' +
        '  --vorn-endpoint https://api.example.test',
    );
    expect(containerInstallCommand(values)).toBe("export VORN_WS_URL='https://api.example.test'\nexport AGENT_ID='agt-123'\nexport AGENT_API_KEY='key_ABC123'");
  });

  it("writes a quote inside a value as '\"'\"'", () => {
    expect(shellQuote("it's")).toBe(`'it'"'"'s'`);
    expect(containerInstallCommand({ ...values, apiKey: "k'ey" })).toContain(`export AGENT_API_KEY='k'"'"'ey'`);
    expect(hostInstallCommand({ ...values, apiKey: "k'ey" })).toContain(`  --agent-api-key 'k'"'"'ey' \\`);
  });

  it.each([
    ['a blank', { apiKey: 'a b' }, "--agent-api-key 'a b' \\"],
    ['a command substitution', { agentUuid: '$(id)' }, "--agent-id '$(id)' \\"],
    ['a semicolon', { apiKey: 'k;rm -rf /' }, "--agent-api-key 'k;rm -rf /' \\"],
  ])('quotes %s in the host command', (_name, patch, line) => {
    expect(hostInstallCommand({ ...values, ...patch })).toContain(line);
  });

  it.each([
    ['a newline in the key', { apiKey: 'k\nwhoami' }],
    ['a carriage return in the endpoint', { endpoint: 'https://api.example.test\r' }],
    ['a missing key', { apiKey: '' }],
  ])('%s gives neither command', (_name, patch) => {
    expect(hostInstallCommand({ ...values, ...patch })).toBe('');
    expect(containerInstallCommand({ ...values, ...patch })).toBe('');
  });

  it.each([
    ['http://get.example.test/install.sh', false, false],
    ['http://127.0.0.1:9000/install.sh', false, false],
    ['http://127.0.0.1:9000/install.sh', true, true],
    ['ftp://get.example.test/install.sh', true, false],
    ['not a url', true, false],
  ])('installer %s (loopback http allowed %s): host command %s', (installUrl, allowLoopbackHttp, shown) => {
    expect(hostInstallCommand({ ...values, installUrl }, { allowLoopbackHttp }) !== '').toBe(shown);
    expect(containerInstallCommand(values)).not.toBe('');
  });

  it.each([
    ['https://api.example.test/', 'https://app.test', 'https://api.example.test'],
    [' /api/ ', 'https://app.test', 'https://app.test/api'],
    ['', 'https://app.test', 'https://app.test'],
  ])('endpoint of %j', (base, origin, expected) => {
    expect(installEndpointOf(base, origin)).toBe(expected);
  });

});

describe('installCommandsOf', () => {
  const reply = { agent_uuid: ' agt-9 ', api_key: 'k9', install: { linux: { install_url: 'https://get.example.test/i.sh' } }, status: 'ok', workspace_uuid: 'w', model_source: 'vorn' };
  it('reads the reply and builds both commands', () => {
    const result = installCommandsOf(reply, 'agt-x', 'https://api.example.test', false);
    expect(result).toMatchObject({ agentUuid: 'agt-9', installUrl: 'https://get.example.test/i.sh', status: 'ok', workspaceUuid: 'w' });
    expect(result.commands.host).toContain('--agent-id agt-9');
  });

  it.each([['k9'], ["k'9"], ['k 9']])('masks the key %j in both masked commands', (apiKey) => {
    const result = installCommandsOf({ ...reply, api_key: apiKey }, 'a', 'https://api.example.test', false);
    for (const command of Object.values(result.maskedCommands)) {
      expect(command).not.toContain('k9');
      expect(command).not.toContain("k'");
      expect(command).toContain('••••••••');
    }
  });

  it.each([
    [{ ...reply, model_source: 'byok' }],
    [{ ...reply, model_source: 'byok', byok_install_config_revision: 0 }],
  ])('custom models without saved settings fail', (value) => {
    expect(() => installCommandsOf(value, 'a', 'https://api.example.test', false)).toThrow('BYOK installation settings are missing');
  });

  it('custom models with saved settings pass', () => {
    expect(installCommandsOf({ ...reply, model_source: 'byok', byok_install_config_revision: 2 }, 'a', 'https://api.example.test', false).commands.container).not.toBe('');
  });
});
