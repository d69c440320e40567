#!/usr/bin/env bash
# Builds the engine's libFuzzer targets (every engine/fuzz/fuzz_*.cpp) with clang, address and
# undefined-behaviour sanitizers, in build/fuzz, then runs each target in turn for SECONDS
# (default 60) and prints its executions and findings. A finding (crash, leak, failed check,
# timeout, memory blow-up) is kept as build/fuzz/findings/<target>/<kind>-<hash> and makes the
# script fail. Corpora grow in build/fuzz/corpus/<target> from one run to the next.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 10
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi
build=build/fuzz
jobs="${QOR_FUZZ_BUILD_JOBS:-4}"
mkdir -p "$build/logs"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in engine/fuzz/fuzz_*.cpp; do [ -e "$f" ] && targets+=("$(basename "$f" .cpp)"); done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in engine/fuzz" >&2
  exit 2
fi

if ! cmake -S engine -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQOR_FUZZ=ON >"$build/logs/configure.log" 2>&1; then
  cat "$build/logs/configure.log" >&2
  exit 2
fi
if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/logs/build.log" 2>&1; then
  tail -n 40 "$build/logs/build.log" >&2
  exit 2
fi

status=0
summary=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$findings/")
  [ -f "engine/fuzz/$t.dict" ] && args+=(-dict="engine/fuzz/$t.dict")
  seeds=()
  if [ -f "$build/fuzz_seeds/$t.txt" ]; then
    while IFS= read -r d; do [ -n "$d" ] && [ -d "$d" ] && seeds+=("$d"); done <"$build/fuzz_seeds/$t.txt"
  fi
  if [ -d "engine/fuzz/seeds/$t" ] && [[ " ${seeds[*]} " != *"/engine/fuzz/seeds/$t "* ]]; then
    seeds+=("engine/fuzz/seeds/$t")
  fi
  before=$(find "$findings" -type f | wc -l)
  log="$build/logs/$t.log"
  echo "fuzz: $t for ${seconds} s"
  ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}" \
    "$build/$t" "${args[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  execs=$(awk '/stat::number_of_executed_units:/ { n = $2 } END { print n }' "$log")
  if [ -z "$execs" ]; then  # no final statistics after a crash: the last progress line
    execs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  fi
  units=$(find "$corpus" -type f | wc -l)
  found=$(( $(find "$findings" -type f | wc -l) - before ))
  line="$t: ${execs:-0} executions, corpus $units, findings $found"
  if [ "$rc" -ne 0 ] || [ "$found" -gt 0 ]; then
    status=1
    line="$line (exit $rc, log $log)"
    grep -m 3 -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | sed 's/^/    /'
  fi
  echo "  $line"
  summary+=("$line")
done
echo "fuzz summary (${seconds} s per target):"
printf '  %s\n' "${summary[@]}"
exit "$status"
