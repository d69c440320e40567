#!/usr/bin/env bash
# Builds the engine's libFuzzer targets with clang (address and undefined-behaviour sanitizers)
# in build/fuzz and runs every fuzzer for the given number of seconds (default 30), all at once.
# Usage: scripts/fuzz.sh [SECONDS]
# A crash, leak or failed check leaves its input as build/fuzz/<fuzzer>-crash-* and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build=build/fuzz

CXX=clang++ cmake -S engine -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQOR_FUZZ=ON -DQOR_FUZZ_SECONDS="$seconds" >/dev/null
targets=()
for f in engine/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
cmake --build "$build" --target "${targets[@]}"
status=0
ctest --test-dir "$build" -R '^Fuzz\.' -j "${#targets[@]}" --output-on-failure --timeout $((seconds + 300)) || status=$?
# Executions and memory of each fuzzer, from libFuzzer's final statistics.
awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3 }
     /stat::number_of_executed_units:/ { runs[name] = $2 }
     /stat::peak_rss_mb:/ { rss[name] = $2 }
     /stat::new_units_added:/ { units[name] = $2 }
     END { for (n in runs) printf "%s: %s executions, %s new units, peak %s MB\n", n, runs[n], units[n], rss[n] }' \
  "$build/Testing/Temporary/LastTest.log"
exit "$status"
