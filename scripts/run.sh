#!/usr/bin/env bash
# Starts the reference gateway and the desktop host pointed at it. Without a display the host runs
# under Xvfb, and this script says how to look at it and drive it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
gateway="$root/build/gateway/tessam-gateway"
host="$root/build/host/tessam"
port="${TESSAM_GATEWAY_PORT:-8787}"
data_dir="${TESSAM_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tessam-gateway}"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT INT TERM

if [ -x "$gateway" ]; then
  (umask 077 && mkdir -p "$data_dir") # the database holds the sign-in secret
  "$gateway" --port "$port" --data-dir "$data_dir" &
  pids+=($!)
  echo "run: reference gateway on http://127.0.0.1:$port (data in $data_dir)"
else
  echo "run: $gateway is missing; the interface will show the gateway as unreachable"
fi

if [ -z "${DISPLAY:-}" ]; then
  display=":${TESSAM_XVFB_DISPLAY:-99}"
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp &
  pids+=($!)
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  # Without a window manager nothing maximises, minimises or moves the window.
  if command -v metacity >/dev/null; then
    metacity --sm-disable --compositor=xrender >/dev/null 2>&1 &
    pids+=($!)
    command -v hsetroot >/dev/null && hsetroot -solid '#202428' >/dev/null 2>&1 || true
  fi
  echo "run: no display found, so the host runs under Xvfb on DISPLAY=$display (window manager: metacity)"
  echo "run: take a screenshot with:  DISPLAY=$display import -window root /tmp/tessam.png"
fi
if [ ! -x "$host" ]; then
  echo "run: $host is missing; build it with: make build-host" >&2
  exit 1
fi
echo "run: the control server listens on http://127.0.0.1:1738 (the token is only given to the page)"
echo "run: press Ctrl+C to stop"
# The host writes tessam_debug.log beside itself and control_debug.log in its working folder.
# The interface talks to the gateway started above, whatever its port.
TESSAM_GATEWAY_URL="${TESSAM_GATEWAY_URL:-http://127.0.0.1:$port}" "$host"
