#!/usr/bin/env bash
# Builds the page: copies the engine's ES module (es/qorlib.mjs with its .wasm and worker) next to
# the page's public files, then runs Vite.
# Given a stamp file, it builds only when a file the page is made of is newer than the stamp.
# Usage: scripts/build-ui.sh WASM_DIR [STAMP]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/step.sh
wasm_dir="$1"
stamp="${2:-}"
logs="${VELMORA_LOG_DIR:-build/logs}"

mkdir -p ui/public/engine
rm -f ui/public/engine/qorlib.js  # the classic script of earlier builds
for f in qorlib.mjs qorlib.wasm qorlib.worker.js; do
  if [ -f "$wasm_dir/es/$f" ]; then cp -u "$wasm_dir/es/$f" ui/public/engine/; fi
done

# The first file in ui/ newer than $1, leaving out the page's packages, its outputs and its tests
# (and ui/ itself, which changes when the build replaces ui/dist).
newer_source() {
  find ui -mindepth 1 \( -path ui/node_modules -o -path ui/dist -o -path ui/e2e -o -path ui/bench -o -path ui/coverage \
    -o -path ui/test-results -o -path ui/playwright-report \) -prune \
    -o ! -name '*.test.ts' ! -name '*.spec.ts' -newer "$1" -print -quit
}
if [ -n "$stamp" ] && [ -f "$stamp" ] && [ -f ui/dist/index.html ] && [ -z "$(newer_source "$stamp")" ]; then
  echo "the page is up to date"
  exit 0
fi

npm_ci() { (cd ui && npm ci --no-audit --no-fund); }
npm_build() { (cd ui && npm run build); }
# First build on this machine: the page's packages, exactly as locked.
if [ ! -d ui/node_modules ]; then step "$logs/setup-page.log" "installing page packages" npm_ci; fi
# A file changed while the page builds stays newer than the stamp.
[ -n "$stamp" ] && mkdir -p "$(dirname "$stamp")" && touch "$stamp.new"
step "$logs/page.log" "building the page" npm_build
if [ -n "$stamp" ]; then mv "$stamp.new" "$stamp"; fi
