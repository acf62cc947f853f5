#!/usr/bin/env bash
# Runs a command on its own X screen (1366 x 768, or KYR_SCREEN as WxH) managed by openbox, as on
# a small laptop:
# title bars and borders take their room, and the screen is no larger than that.
set -euo pipefail
inner() {
    openbox >/dev/null 2>&1 &
    local wm=$!
    # openbox owns the screen once it announces itself on the root window
    for _ in $(seq 100); do
        [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true) == *'window id'* ]] && break
        sleep 0.05
    done
    local status=0
    "$@" || status=$?
    kill "$wm"
    return "$status"
}
if [ "${1:-}" = "--inner" ]; then
    shift
    inner "$@"
else
    exec xvfb-run -a -s "-screen 0 ${KYR_SCREEN:-1366x768}x24" "$0" --inner "$@"
fi
