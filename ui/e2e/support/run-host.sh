#!/bin/sh
# Started by WebKitWebDriver in place of the host: runs it with the given arguments and writes
# its exit code to $VELMORA_E2E_EXIT, which a WebDriver session cannot report.
# A test may limit the size of the files the host writes: a longer write then fails with EFBIG
# instead of ending the host by the signal.
trap '' XFSZ
"$VELMORA_E2E_BIN" "$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
wait "$child"
code=$?
# A signal interrupts the first wait; wait again for the real end.
while kill -0 "$child" 2>/dev/null; do wait "$child"; code=$?; done
echo "$code" > "$VELMORA_E2E_EXIT"
exit "$code"
