#!/usr/bin/env bash
# Checks that the engine's C++ files are formatted by engine/.clang-format; lists those that are
# not. `scripts/check-engine-format.sh --fix` formats them in place.
# The rules are those of clang-format 14 (Debian 12's); another version may format differently.
set -euo pipefail
cd "$(dirname "$0")/../engine"
tool="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$tool" ]; then
  echo "engine format: clang-format is missing (Debian: clang-format)" >&2
  exit 1
fi
mapfile -t files < <(find src include wasm tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${1:-}" = --fix ]; then
  "$tool" -i "${files[@]}"
  exit 0
fi
wrong=()
for f in "${files[@]}"; do
  "$tool" --dry-run -Werror "$f" >/dev/null 2>&1 || wrong+=("engine/$f")
done
if [ "${#wrong[@]}" -gt 0 ]; then
  echo "engine format: ${#wrong[@]} files differ from engine/.clang-format ($("$tool" --version | sed 's/.*version //')):" >&2
  printf '  %s\n' "${wrong[@]}" >&2
  echo "  scripts/check-engine-format.sh --fix formats them" >&2
  exit 1
fi
echo "engine format: ${#files[@]} files as engine/.clang-format has them"
