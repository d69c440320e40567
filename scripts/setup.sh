#!/usr/bin/env bash
# Installs what is missing, and only that. `scripts/setup.sh run`: what building and running the
# editor needs; `scripts/setup.sh test` (the default): that and what the tests, benchmarks and
# fuzzers need. Each phase prints one line; the tools' own output goes to build/logs/ (or
# $VELMORA_LOG_DIR) and a failure prints its end. A machine that has everything does nothing here.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/step.sh

mode="${1:-test}"
case "$mode" in
  run | test) ;;
  *)
    echo "usage: scripts/setup.sh [run|test]" >&2
    exit 2
    ;;
esac
logs="${VELMORA_LOG_DIR:-build/logs}"

# Building and running the editor.
RUN_PACKAGES=(
  g++ cmake ninja-build make pkg-config
  emscripten node-acorn                        # the engine's WebAssembly module
  libfast-float-dev                            # the engine's number parsing (both builds)
  libgtk-3-dev libwebkit2gtk-4.1-dev           # the host's window and web view
  nlohmann-json3-dev libspdlog-dev libfmt-dev  # the host
  libbrotli-dev libssl-dev                     # the host's embedded page
  libcurl4-openssl-dev                         # the host's update check
  python3                                      # the page server without a display
)

# The tests, benchmarks and fuzzers only.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev                    # engine and host tests
  libbenchmark-dev                             # engine benchmarks
  clang libclang-rt-14-dev                     # engine fuzzers
  clang-format                                 # the engine's and the host's formatting checks
  python3-ezdxf                                # DXF test drawings and the export check
  libdxflib-dev                                # the DXF reading comparison of the benchmarks
  xvfb xauth                                   # window tests on a display of their own
  libx11-dev libxtst-dev                       # window tests: the window manager's close, clicks
  chromium                                     # page end-to-end tests
  webkit2gtk-driver                            # desktop end-to-end tests: WebKitWebDriver drives the host
)

wanted=("${RUN_PACKAGES[@]}")
[ "$mode" = test ] && wanted+=("${TEST_PACKAGES[@]}")

declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for p in "${wanted[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
# Node.js may come from another repository that bundles npm; only ask Debian when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

apt_install() {
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"
}

if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: missing Debian packages: ${missing[*]}" >&2
      echo "setup: installing them needs root, and sudo is not installed. As root, run" >&2
      echo "    apt-get install --no-install-recommends ${missing[*]}" >&2
      echo "then run this again." >&2
      exit 1
    fi
    sudo=(sudo)
    sudo -v # asks for the password here, before the output goes to the log
  fi
  step "$logs/setup-debian.log" "installing Debian packages: ${missing[*]}" apt_install "${missing[@]}"
fi

# The page's packages, exactly as locked.
npm_ci() { (cd ui && npm ci --no-audit --no-fund); }
if [ -f ui/package-lock.json ]; then
  if [ ! -d ui/node_modules ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
    step "$logs/setup-page.log" "installing page packages" npm_ci
  fi
fi
