#!/usr/bin/env bash
# Starts the editor: the native window when a display is there, else the page on localhost.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
host_bin="$build/host/velmora"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$host_bin" ]; then
  exec "$host_bin"
fi
port="${PORT:-8517}"
echo "No display: serving the editor page at http://127.0.0.1:$port/"
exec python3 scripts/serve.py ui/dist "$port"
