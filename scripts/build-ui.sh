#!/usr/bin/env bash
# Builds the page: copies the engine's ES module (es/qorlib.mjs with its .wasm and worker) next to
# the page's public files, then runs Vite.
set -euo pipefail
cd "$(dirname "$0")/.."
wasm_dir="$1"
mkdir -p ui/public/engine
rm -f ui/public/engine/qorlib.js  # the classic script of earlier builds
for f in qorlib.mjs qorlib.wasm qorlib.worker.js; do
  if [ -f "$wasm_dir/es/$f" ]; then cp -u "$wasm_dir/es/$f" ui/public/engine/; fi
done
cd ui
# First build on this machine: the page's packages, exactly as locked.
if [ ! -d node_modules ]; then npm ci --no-audit --no-fund; fi
npm run build --silent
