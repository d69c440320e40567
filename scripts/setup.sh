#!/usr/bin/env bash
# Installs what the build and the tests need, only when it is missing.
# Safe to run again: a machine that has everything does nothing here.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  g++ clang cmake ninja-build make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
  emscripten node-acorn
  nlohmann-json3-dev libspdlog-dev libfmt-dev libbrotli-dev libcurl4-openssl-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  xvfb xauth chromium python3 python3-ezdxf libdxflib-dev libfast-float-dev
)
# Test-only: WebKitGTK's WebDriver (WebKitWebDriver), which drives the host in the desktop end-to-end tests.
TEST_APT_PACKAGES=(webkit2gtk-driver)

missing=()
for p in "${APT_PACKAGES[@]}" "${TEST_APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js may come from another repository that bundles npm; only ask Debian when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm dependencies of the page, from the committed lockfile.
if [ -f ui/package-lock.json ]; then
  if [ ! -d ui/node_modules ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
    echo "setup: installing npm dependencies of ui/"
    (cd ui && npm ci --no-audit --no-fund)
  fi
fi
