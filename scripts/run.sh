#!/usr/bin/env bash
# Builds the web UI and the desktop client, then launches the client.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

ensure_packages "${NATIVE_PACKAGES[@]}"
ensure_web_modules

log "building the web UI"
(cd "$ROOT/web" && npm run --silent build)

log "building the desktop client"
cmake -S "$ROOT/native" -B "$ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DKEPH_BUILD_TESTS=OFF >/dev/null
cmake --build "$ROOT/build/release" -j"$JOBS"

log "launching"
exec "$ROOT/build/release/keph-agent-ridor" "$@"
