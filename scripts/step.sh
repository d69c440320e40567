#!/usr/bin/env bash
# One set-up or build step, quietly: prints what it does on one line, keeps the tools' own output
# in a log file, and on failure prints the end of that log.
# Usage: scripts/step.sh LOG "what it does" COMMAND [ARG...]    (or source it and call `step`)

step() {
  local log="$1" label="$2" rc=0
  shift 2
  mkdir -p "$(dirname "$log")"
  echo "$label"
  "$@" >"$log" 2>&1 </dev/null || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "failed: $label (exit $rc); the end of $log:" >&2
    tail -n 30 "$log" | sed 's/^/    /' >&2
  fi
  return "$rc"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  if [ $# -lt 3 ]; then
    echo "usage: scripts/step.sh LOG LABEL COMMAND [ARG...]" >&2
    exit 2
  fi
  step "$@"
fi
