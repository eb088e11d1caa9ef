#!/usr/bin/env bash
# Builds the web UI and the desktop client, then launches the client.
#
#   bash scripts/run.sh [client arguments]
#       The client of the local deployment against the demo service on this computer
#       (dev-backend with demo data): no outside service, account or browser needed. The
#       service stops when the client exits.
#   bash scripts/run.sh --production [client arguments]
#       The client of the production deployment.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# The local deployment's loopback ports (native/config/deployment.local.json).
DEMO_PORT=47841
DEMO_MARKETPLACE_PORT=47842
DEMO_STORE_PORT=47843

deployment=local
client_args=()
for arg in "$@"; do
  case "$arg" in
    --production) deployment=prod ;;
    *) client_args+=("$arg") ;;
  esac
done

ensure_packages "${NATIVE_PACKAGES[@]}" openssl
ensure_web_modules

if [ "$deployment" = prod ]; then
  log "building the web UI"
  (cd "$ROOT/web" && npm run --silent build)
  log "building the desktop client"
  cmake -S "$ROOT/native" -B "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DKEPH_BUILD_TESTS=OFF \
    -DKEPH_DEPLOYMENT=prod >/dev/null
  cmake --build "$ROOT/build/release" -j"$JOBS"
  log "launching"
  exec "$ROOT/build/release/keph-agent-ridor" ${client_args[@]+"${client_args[@]}"}
fi

BUILD="$ROOT/build/local"
source "$ROOT/scripts/demo-pki.sh"

log "building the web UI (local deployment)"
(cd "$ROOT/web" && npx tsc -b && KEPH_DEPLOYMENT=local npx vite build --logLevel warn --outDir "$BUILD/web-dist" --emptyOutDir)

log "building the desktop client (local deployment)"
cmake -S "$ROOT/native" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKEPH_BUILD_TESTS=OFF \
  -DKEPH_DEPLOYMENT=local -DKEPH_WEB_DIST="$BUILD/web-dist" >/dev/null
cmake --build "$BUILD" -j"$JOBS"

ensure_demo_pki "$BUILD/local-ca"

log "starting the demo service on https://127.0.0.1:$DEMO_PORT"
service_out="$(mktemp)"
node "$ROOT/dev-backend/cli.mjs" --port "$DEMO_PORT" --marketplace-port "$DEMO_MARKETPLACE_PORT" --store-port "$DEMO_STORE_PORT" \
  --tls "$BUILD/local-ca/server.pem" "$BUILD/local-ca/server.key" \
  --demo --ca "$BUILD/local-ca/ca.pem" >"$service_out" &
service=$!
stop_service() {
  kill "$service" 2>/dev/null || true
  wait "$service" 2>/dev/null || true
  rm -f "$service_out"
}
trap stop_service EXIT
trap 'exit 130' INT TERM

link=""
for _ in $(seq 1 100); do
  if ! kill -0 "$service" 2>/dev/null; then
    log "the demo service did not start (is port $DEMO_PORT, $DEMO_MARKETPLACE_PORT or $DEMO_STORE_PORT taken by another run?)"
    exit 1
  fi
  first="$(head -n 1 "$service_out")"
  if [ -n "$first" ]; then
    link="$(printf '%s' "$first" | node -e 'let s="";process.stdin.on("data",(d)=>s+=d).on("end",()=>process.stdout.write(JSON.parse(s).signInLink??""))')"
    break
  fi
  sleep 0.1
done
if [ -z "$link" ]; then
  log "the demo service gave no sign-in link"
  exit 1
fi

# The demo client keeps its own profile (web view data, link handler, settings) beside the build,
# so it never reads or changes what the production client keeps for the same user. The demo
# service forgets everything when it stops, so each run starts the profile afresh too: a session
# kept from an earlier run would only be refused.
profile="$BUILD/profile"
rm -rf "$profile"
mkdir -p "$profile/data" "$profile/config" "$profile/cache"

log "launching; confirm the sign-in the client asks about"
set +e
XDG_DATA_HOME="$profile/data" XDG_CONFIG_HOME="$profile/config" XDG_CACHE_HOME="$profile/cache" \
  "$BUILD/keph-agent-ridor" "$link" ${client_args[@]+"${client_args[@]}"}
status=$?
set -e
exit "$status"
