#!/usr/bin/env bash
# Builds the page: copies the engine module next to the page's public files, then runs Vite.
set -euo pipefail
cd "$(dirname "$0")/.."
wasm_dir="$1"
mkdir -p ui/public/engine
for f in qorlib.js qorlib.wasm qorlib.worker.js; do
  if [ -f "$wasm_dir/$f" ]; then cp -u "$wasm_dir/$f" ui/public/engine/; fi
done
cd ui
# First build on this machine: the page's packages, exactly as locked.
if [ ! -d node_modules ]; then npm ci --no-audit --no-fund; fi
npm run build --silent
