// node dev-backend/cli.mjs [--port N] [--host H] [--tls cert.pem key.pem]
// Prints {"url": ..., "skillMarketplaceUrl": ..., "skillPackageStoreUrl": ...} as its first line
// (the skill marketplace and its package store run beside it on their own origins), then
// serves until it is ended.
import { readFileSync } from 'node:fs';
import { startBackend, startSkillMarketplace } from './server.mjs';

const args = process.argv.slice(2);
const options = {};
for (let i = 0; i < args.length; i += 1) {
  if (args[i] === '--port') options.port = Number(args[++i]);
  else if (args[i] === '--host') options.host = args[++i];
  else if (args[i] === '--tls') options.tls = { cert: readFileSync(args[++i]), key: readFileSync(args[++i]) };
  else {
    console.error(`unknown argument: ${args[i]}`);
    process.exit(2);
  }
}
const backend = await startBackend(options);
const market = await startSkillMarketplace({ host: options.host });
process.stdout.write(`${JSON.stringify({ url: backend.url, skillMarketplaceUrl: market.marketplace.url, skillPackageStoreUrl: market.store.url })}\n`);
const stop = () => Promise.all([backend.close(), market.close()]).then(() => process.exit(0));
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
