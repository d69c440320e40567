#!/usr/bin/env bash
# Byte arrays through the page bridge: the test host saves and reads back SIZE bytes (default
# 20 MiB) from its page, ROUNDS times, and prints the time of each as the page sees it and the
# peak memory of the host and of its web process above what they held before.
#   scripts/bench-bridge.sh [BUILD] [SIZE] [ROUNDS]     (after `make host`)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
size="${2:-20971520}"
rounds="${3:-3}"
host_bin="$build/host/tests/velmora_test_host"
[ -x "$host_bin" ] || { echo "no $host_bin: run make host first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
config="{\"bench\":{\"path\":\"$work/bench.bin\",\"size\":$size,\"rounds\":$rounds}}"
run=(env XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
     VELMORA_UPDATE_URL=http://127.0.0.1:1 VELMORA_TEST_CONFIG="$config" "$host_bin")
if [ -z "${DISPLAY:-}" ]; then run=(xvfb-run -a "${run[@]}"); fi
line="$(timeout 120 "${run[@]}" 2>"$work/stderr" | grep -m1 '^TEST-REPORT ' || true)"
if [ -z "$line" ]; then
  echo "the test host gave no figures:" >&2
  cat "$work/stderr" >&2
  exit 1
fi
python3 - "$line" <<'PY'
import json, sys
report = json.loads(sys.argv[1][len("TEST-REPORT "):])["value"]
size = report["size"]
print(f"{size} bytes ({size / 1048576:.1f} MiB) each way")
for way in ("save", "read"):
    for i, r in enumerate(report[way]):
        parts = []
        for name, m in sorted(r["host"].items()):
            if name == "host" or "WebKitWebProces" in name:
                label = "host" if name == "host" else "web process"
                extra = (m["peak"] - r["before"][name]["rss"]) * 1024 if name in r.get("before", {}) else None
                parts.append(f"{label} +{extra / size:.2f}x" if extra is not None else f"{label} peak {m['peak']} KiB")
        same = "" if way == "save" else ("" if r.get("same") else "  BYTES DIFFER")
        print(f"  {way} #{i + 1}: {r['ms']:7.1f} ms   extra memory: " + ", ".join(parts) + same)
PY
