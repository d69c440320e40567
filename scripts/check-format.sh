#!/usr/bin/env bash
# Checks that the C++ files of each room are formatted by the room's own .clang-format (the
# engine's engine/.clang-format, the host's src/.clang-format) and lists those that are not.
# `scripts/check-format.sh [engine|host]...` checks the rooms named, both when none is;
# `scripts/check-format.sh --fix [engine|host]...` formats them in place instead.
# The rules are those of clang-format 14 (Debian 12's); another version may format differently.
set -euo pipefail
cd "$(dirname "$0")/.."
tool="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$tool" ]; then
  echo "format: clang-format is missing (Debian: clang-format)" >&2
  exit 1
fi

fix=false
rooms=()
for arg in "$@"; do
  case "$arg" in
    --fix) fix=true ;;
    engine | host) rooms+=("$arg") ;;
    *)
      echo "usage: scripts/check-format.sh [--fix] [engine|host]..." >&2
      exit 2
      ;;
  esac
done
[ "${#rooms[@]}" -gt 0 ] || rooms=(engine host)

failed=0
for room in "${rooms[@]}"; do
  case "$room" in
    engine) dir=engine folders=(src include wasm tests bench fuzz) ;;
    host) dir=src folders=(.) ;;
  esac
  # Paths relative to the room, so that clang-format finds the room's .clang-format above them.
  pushd "$dir" >/dev/null
  mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sed 's|^\./||' | sort)
  if $fix; then
    "$tool" -i "${files[@]}"
    popd >/dev/null
    continue
  fi
  wrong=()
  for f in "${files[@]}"; do
    "$tool" --dry-run -Werror "$f" >/dev/null 2>&1 || wrong+=("$dir/$f")
  done
  popd >/dev/null
  if [ "${#wrong[@]}" -gt 0 ]; then
    echo "$room format: ${#wrong[@]} files differ from $dir/.clang-format ($("$tool" --version | sed 's/.*version //')):" >&2
    printf '  %s\n' "${wrong[@]}" >&2
    echo "  scripts/check-format.sh --fix $room formats them" >&2
    failed=1
  else
    echo "$room format: ${#files[@]} files as $dir/.clang-format has them"
  fi
done
exit "$failed"
