#!/usr/bin/env bash
# The engine's and the host's test suites built with gcc under AddressSanitizer (leaks included)
# and UndefinedBehaviorSanitizer, beside the normal build: BUILD/sanitize/engine and
# BUILD/sanitize/host, kept from one run to the next so that a run rebuilds only what changed.
# Every report fails the run, also one written by a process that a test starts (the window tests
# run the host as a child): the reports go to BUILD/sanitize/reports and are printed at the end.
# Usage: scripts/test-sanitize.sh BUILD JOBS UI_DIST
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}/sanitize"
jobs="${2:-4}"
ui_dist="${3:-$PWD/ui/dist}"
mkdir -p "$build/logs"
build="$(cd "$build" && pwd)"
reports="$build/reports"
supp="$PWD/scripts/sanitize"

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# -O0 -g1 compiles in half the time of -O1 -g and keeps line numbers in the reports; asserts stay on.
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
            "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags"
            "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 -g1" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1"
            "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
            "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined")

# Reports while building (the host's resource embedder runs then) go to the build log.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"

step() {  # step NAME COMMAND...: runs a build step quietly, shows its log when it fails
  local name="$1"
  shift
  if ! "$@" >"$build/logs/$name.log" 2>&1; then
    echo "sanitize: $name failed" >&2
    tail -n 60 "$build/logs/$name.log" >&2
    exit 1
  fi
}

step engine-configure cmake -S engine -B "$build/engine" "${cmake_args[@]}"
step engine-build cmake --build "$build/engine" -j "$jobs"
host=0
if [ -f src/CMakeLists.txt ]; then
  host=1
  step host-configure cmake -S src -B "$build/host" "${cmake_args[@]}" -DUI_DIST="$ui_dist"
  step host-build cmake --build "$build/host" -j "$jobs"
fi

rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/asan"
export UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports/ubsan"
status=0
echo "sanitize: engine tests"
ctest --test-dir "$build/engine" --output-on-failure -j "$jobs" >"$build/logs/engine-tests.log" 2>&1 || status=1
tail -n 3 "$build/logs/engine-tests.log"
if [ "$host" -eq 1 ]; then
  echo "sanitize: host tests"
  # Whole stacks, through the system libraries that have no frame pointers, for the suppressions.
  ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" \
    ctest --test-dir "$build/host" --output-on-failure >"$build/logs/host-tests.log" 2>&1 || status=1
  tail -n 3 "$build/logs/host-tests.log"
fi
if [ "$status" -ne 0 ]; then
  grep -h -B2 -A20 -E 'Failed|\*\*\*' "$build"/logs/*-tests.log | head -n 200 >&2
fi
shopt -s nullglob
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
  status=1
  echo "sanitize: ${#found[@]} report(s):" >&2
  for f in "${found[@]}"; do
    echo "---- $f" >&2
    head -n 60 "$f" >&2
  done
fi
[ "$status" -eq 0 ] && echo "sanitize: no reports"
exit "$status"
