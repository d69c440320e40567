#!/usr/bin/env bash
# Builds the engine's libFuzzer targets (every engine/fuzz/fuzz_*.cpp) with clang, address and
# undefined-behaviour sanitizers, in build/fuzz, then runs each target in turn for SECONDS
# (default 60) and prints its executions and findings. A finding (crash, leak, failed check,
# timeout, memory blow-up) is kept as build/fuzz/findings/<target>/<kind>-<hash> and makes the
# script fail. Corpora grow in build/fuzz/corpus/<target> from one run to the next.
# The EMB and SEW readers then run a second time for SECONDS on inputs of up to 1 MiB, from seeds
# that declare far more than they hold (engine/fuzz/large_seeds.py), under a malloc limit: an
# allocation beyond LARGE_MALLOC_MB (32 MB, above the 20 bytes a needle point takes per byte of
# input) or a process beyond LARGE_RSS_MB (1024) is a finding (build/fuzz/findings/<target>-large).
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
# run_fuzzer TARGET LABEL CORPUS FINDINGS "ARGS..." SEEDS...: one bounded run and its summary line.
run_fuzzer() {
  local t="$1" label="$2" corpus="$3" findings="$4" extra="$5"
  shift 5
  mkdir -p "$corpus" "$findings"
  local args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/")
  # shellcheck disable=SC2206  # the extra arguments are words without spaces
  args+=($extra)
  [ -f "engine/fuzz/$t.dict" ] && args+=(-dict="engine/fuzz/$t.dict")
  local before log rc execs units found line
  before=$(find "$findings" -type f | wc -l)
  log="$build/logs/$label.log"
  echo "fuzz: $label for ${seconds} s"
  ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}" \
    "$build/$t" "${args[@]}" "$corpus" "$@" >"$log" 2>&1
  rc=$?
  execs=$(awk '/stat::number_of_executed_units:/ { n = $2 } END { print n }' "$log")
  if [ -z "$execs" ]; then  # no final statistics after a crash: the last progress line
    execs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  fi
  units=$(find "$corpus" -type f | wc -l)
  found=$(( $(find "$findings" -type f | wc -l) - before ))
  line="$label: ${execs:-0} executions, corpus $units, findings $found"
  local rss
  rss=$(awk '/stat::peak_rss_mb:/ { n = $2 } END { print n }' "$log")
  [ -n "$rss" ] && line="$line, peak RSS ${rss} MB"
  if [ "$rc" -ne 0 ] || [ "$found" -gt 0 ]; then
    status=1
    line="$line (exit $rc, log $log)"
    grep -m 3 -E 'ERROR|SUMMARY|runtime error|Test unit written|malloc\(|out-of-memory' "$log" | sed 's/^/    /'
  fi
  echo "  $line"
  summary+=("$line")
}

for t in "${targets[@]}"; do
  seeds=()
  if [ -f "$build/fuzz_seeds/$t.txt" ]; then
    while IFS= read -r d; do [ -n "$d" ] && [ -d "$d" ] && seeds+=("$d"); done <"$build/fuzz_seeds/$t.txt"
  fi
  if [ -d "engine/fuzz/seeds/$t" ] && [[ " ${seeds[*]} " != *"/engine/fuzz/seeds/$t "* ]]; then
    seeds+=("engine/fuzz/seeds/$t")
  fi
  run_fuzzer "$t" "$t" "$build/corpus/$t" "$build/findings/$t" "-rss_limit_mb=2048" "${seeds[@]}"
done

# Large inputs with a malloc limit, for the readers of the two program formats.
large_malloc="${LARGE_MALLOC_MB:-32}"
large_rss="${LARGE_RSS_MB:-1024}"
large_seeds="$build/large_seeds"
for t in fuzz_emb_reader fuzz_sew_reader; do
  [[ " ${targets[*]} " == *" $t "* ]] || continue
  if [ ! -d "$large_seeds/$t" ] || [ engine/fuzz/large_seeds.py -nt "$large_seeds/$t" ]; then
    rm -rf "$large_seeds"
    python3 engine/fuzz/large_seeds.py "$large_seeds" || { echo "fuzz: large_seeds.py failed" >&2; exit 2; }
  fi
  run_fuzzer "$t" "$t-large" "$build/corpus-large/$t" "$build/findings/$t-large" \
    "-max_len=1048576 -malloc_limit_mb=$large_malloc -rss_limit_mb=$large_rss" \
    "$large_seeds/$t" "engine/fuzz/seeds/$t"
done
echo "fuzz summary (${seconds} s per run):"
printf '  %s\n' "${summary[@]}"
exit "$status"
