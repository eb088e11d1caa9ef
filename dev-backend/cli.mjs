// node dev-backend/cli.mjs [--port N] [--host H] [--tls cert.pem key.pem] [--marketplace-port N]
//   [--store-port N]
//   [--demo [--ca ca.pem]]
// Prints {"url": ..., "skillMarketplaceUrl": ..., "skillPackageStoreUrl": ...} as its first line
// (the skill marketplace and its package store run beside it on their own origins), then
// serves until it is ended. With --demo it serves the demo workspace of scripts/run.sh and adds
// "signInLink", a fresh sign-in callback link of its console (--ca: the authority its TLS
// certificate comes from).
import { readFileSync } from 'node:fs';
import { demoSignInLink, seedDemo } from './demo.mjs';
import { startBackend, startSkillMarketplace } from './server.mjs';

const args = process.argv.slice(2);
const options = {};
for (let i = 0; i < args.length; i += 1) {
  if (args[i] === '--port') options.port = Number(args[++i]);
  else if (args[i] === '--host') options.host = args[++i];
  else if (args[i] === '--marketplace-port') options.marketplacePort = Number(args[++i]);
  else if (args[i] === '--store-port') options.storePort = Number(args[++i]);
  else if (args[i] === '--demo') options.demo = true;
  else if (args[i] === '--ca') options.ca = readFileSync(args[++i]);
  else if (args[i] === '--tls') options.tls = { cert: readFileSync(args[++i]), key: readFileSync(args[++i]) };
  else {
    console.error(`unknown argument: ${args[i]}`);
    process.exit(2);
  }
}
const backend = await startBackend(options);
const market = await startSkillMarketplace({ host: options.host, port: options.marketplacePort, tls: options.tls, storePort: options.storePort });
const demo = {};
if (options.demo) {
  seedDemo(backend.app);
  demo.signInLink = await demoSignInLink(backend.url, { ca: options.ca });
}
process.stdout.write(`${JSON.stringify({ url: backend.url, skillMarketplaceUrl: market.marketplace.url, skillPackageStoreUrl: market.store.url, ...demo })}\n`);
const stop = () => Promise.all([backend.close(), market.close()]).then(() => process.exit(0));
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
