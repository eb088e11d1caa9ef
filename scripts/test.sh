#!/usr/bin/env bash
# Builds everything and runs every test: web lint and types, web unit tests, the native
# build with the loopback test deployment, native unit and desktop end-to-end tests under
# Xvfb and a private D-Bus session, browser tests in Chromium, and the size budgets.
# Runs every stage even after a failure, then exits non-zero if any stage failed.
set -uo pipefail
source "$(dirname "$0")/lib.sh"

set -e
ensure_packages "${NATIVE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_web_modules
set +e
# Before any stage: a missing program would otherwise fail one test deep inside a stage.
check_programs "${TEST_PROGRAMS[@]}" || exit 1

failed=()
stage() {
  local name="$1"; shift
  log "$name"
  if ! "$@"; then failed+=("$name"); fi
}

export CI="${CI:-}"
export NO_AT_BRIDGE=1 WEBKIT_DISABLE_DMABUF_RENDERER=1
# Everything a test run writes (keyring, web view data, caches, desktop entries) goes to a
# scratch home, so runs never see each other's state and nothing lands in $HOME.
SCRATCH="$(mktemp -d /tmp/keph-test.XXXXXX)"
trap 'rm -rf "$SCRATCH"' EXIT
export KEPH_TEST_SCRATCH="$SCRATCH"

web_checks() { (cd "$ROOT/web" && npm run --silent typecheck && npm run --silent lint); }
web_unit() { (cd "$ROOT/web" && npx vitest run); }
# The desktop build below embeds this UI with the test deployment, so the UI is built for it too.
web_build() { (cd "$ROOT/web" && KEPH_DEPLOYMENT=test npx vite build --logLevel warn); }
native_build() {
  cmake -S "$ROOT/native" -B "$ROOT/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKEPH_DEPLOYMENT=test -DKEPH_WERROR=ON >/dev/null &&
    cmake --build "$ROOT/build/test" -j"$JOBS"
}
# The desktop tests use fixed loopback ports: one run at a time on a machine (the lock file).
native_tests() {
  local home="$SCRATCH/native"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/run" HOME="$home" \
    timeout 2400 flock /tmp/keph-desktop-e2e.lock dbus-run-session -- \
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    sh -c 'printf "%s" ci-pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null && ctest --test-dir "$1" --output-on-failure -j"$2"' \
    sh "$ROOT/build/test" "$JOBS"
}
web_e2e() { (cd "$ROOT/web" && npx vitest run --config vitest.e2e.config.ts --passWithNoTests); }
size_budget() { [ ! -f "$ROOT/bench/web-size-budget.mjs" ] || node "$ROOT/bench/web-size-budget.mjs" "$ROOT/web/dist"; }

stage "web: types and lint" web_checks
stage "web: unit tests" web_unit
stage "web: build" web_build
stage "native: build (test deployment)" native_build
stage "native: unit and desktop tests" native_tests
stage "web: browser tests" web_e2e
stage "web: size budget" size_budget

if [ ${#failed[@]} -gt 0 ]; then
  log "FAILED: ${failed[*]}"
  exit 1
fi
log "all stages passed"
