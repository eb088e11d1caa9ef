# Shared by scripts/run.sh and scripts/test.sh: install what a fresh Debian 12 machine lacks.
# Idempotent: a second call installs nothing and returns at once.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 4)"

NATIVE_PACKAGES=(
  build-essential cmake pkg-config
  libwebkit2gtk-4.1-dev libgtk-3-dev libbrotli-dev libsecret-1-dev nlohmann-json3-dev
  libcurl4-openssl-dev libsodium-dev libzip-dev libgtest-dev libgmock-dev
)
TEST_PACKAGES=(
  python3 xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools xdotool imagemagick x11-utils
  chromium minisign openssl util-linux zbar-tools oathtool xclip
)
# Every program the build and the tests call, with the package that brings it ("program:package").
TEST_PROGRAMS=(
  cmake:cmake ctest:cmake pkg-config:pkg-config c++:build-essential
  python3:python3 node:nodejs npx:npm
  dbus-run-session:dbus xvfb-run:xvfb xauth:xauth gnome-keyring-daemon:gnome-keyring
  secret-tool:libsecret-tools xdotool:xdotool xprop:x11-utils xwininfo:x11-utils
  import:imagemagick /usr/bin/convert:imagemagick chromium:chromium
  minisign:minisign openssl:openssl flock:util-linux timeout:coreutils
  zbarimg:zbar-tools oathtool:oathtool xclip:xclip
)

log() { printf '\033[1m==> %s\033[0m\n' "$*"; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "apt-get install ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "${missing[@]}"
}

# Fails, naming each missing program and its package, unless every program is on the PATH.
check_programs() {
  local missing=() entry
  for entry in "$@"; do
    command -v "${entry%%:*}" >/dev/null 2>&1 || missing+=("${entry%%:*} (package ${entry#*:})")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "missing programs: ${missing[*]}"
  printf 'Install them with: apt-get install %s\n' \
    "$(printf '%s\n' "${missing[@]}" | sed 's/.*(package \(.*\))/\1/' | sort -u | tr '\n' ' ')" >&2
  return 1
}

ensure_node() {
  if ! command -v node >/dev/null || ! node -e 'process.exit(+process.versions.node.split(".")[0] >= 20 ? 0 : 1)'; then
    ensure_packages nodejs npm
  fi
}

# npm ci only when the lock file changed since the last install.
ensure_web_modules() {
  ensure_node
  local stamp="$ROOT/web/node_modules/.keph-lock-stamp"
  if [ -f "$stamp" ] && cmp -s "$ROOT/web/package-lock.json" "$stamp"; then return 0; fi
  log "npm ci (web)"
  (cd "$ROOT/web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$ROOT/web/package-lock.json" "$stamp"
}
