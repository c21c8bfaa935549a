#!/usr/bin/env bash
# Installs every system and npm dependency. Idempotent: when everything is already there it
# touches nothing (no apt-get update, no npm install), so `make test` stays quick on a warm machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

apt_packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang-format clang-tidy
  # host
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev brotli libsodium-dev nlohmann-json3-dev
  libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  # the host's update channel: the package, its signature, the menu entry, release manifests,
  # the test update host's certificate authority
  libarchive-dev minisign desktop-file-utils jq openssl
  # gateway
  libcpp-httplib-dev libsqlite3-dev sqlite3 libssl-dev
  # running the desktop host without a display, and looking at it
  xvfb xauth x11-utils xdotool imagemagick webp libx11-dev
  # a compositing window manager and a plain backdrop: the host's shadow, focus and moves
  metacity hsetroot
  # fonts the interface's 88 languages and its flag emoji need in the web view
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  # browser tests and benchmarks
  chromium wrk hyperfine
  # reading printed reports back: pdftotext and pdftoppm
  poppler-utils
)
# The machine image brings Node.js 20 with npm; Debian's own nodejs (18) is only a fallback and is
# too old for the interface's build tools, so it is installed only when there is no node at all.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  apt_packages+=(nodejs npm)
fi

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${apt_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
cd "$root/web"
stamp=node_modules/.tessam-lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  echo "setup: npm ci in web/"
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
