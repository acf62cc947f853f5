#!/usr/bin/env bash
# Starts the debugger as a user would and fails if the toolkit complained on the way (criticals
# and warnings on standard error), once the main window is on the screen. Run it under a window
# manager: the complaints came from waiting for its frame sizes.
# Usage: quiet_start.sh DEBUGKYR
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/config "$program" --default-port=sim >"$home/out" 2>"$home/err" &
pid=$!
shown=no
for _ in $(seq 200); do
    # The tree is read whole first: grep -q would stop reading, and xwininfo die of SIGPIPE.
    tree=$(xwininfo -root -tree 2>/dev/null || true)
    if grep -q '"Interfaz Debug para KYR' <<<"$tree"; then
        shown=yes
        break
    fi
    sleep 0.1
done
sleep 1 # what follows the first showing: the frame sizes, the first layout
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if [ "$shown" != yes ]; then
    echo "the main window did not appear" >&2
    cat "$home/err" >&2
    exit 1
fi
if grep -E -- '-(CRITICAL|WARNING) \*\*' "$home/err" >&2; then
    echo "the toolkit complained at start" >&2
    exit 1
fi
echo "started quietly"
