#!/usr/bin/env bash
# Starts the editor: the native window when a display is there, else the page on localhost
# (PORT, default 8517; LOG_REQUESTS=1 logs each request).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
host_bin="$build/host/velmora"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$host_bin" ]; then
  echo "starting Velmora"
  exec "$host_bin"
fi
echo "No display: the editor runs in a browser"
args=(ui/dist "${PORT:-8517}")
[ -n "${LOG_REQUESTS:-}" ] && args+=(--log-requests)
exec python3 scripts/serve.py "${args[@]}"
