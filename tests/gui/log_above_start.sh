#!/usr/bin/env bash
# Starts the debugger with "-debug" as a user would and fails unless the window manager stacks
# the log window above the main window once both are on the screen. Run it under a window
# manager: without one nothing is stacked.
# Usage: log_above_start.sh DEBUGKYR
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/config "$program" -debug --default-port=sim >"$home/out" 2>&1 &
pid=$!
titles=()
for _ in $(seq 100); do
    # Bottom first; each list is read whole before it is searched.
    stack=$(xprop -root -notype _NET_CLIENT_LIST_STACKING 2>/dev/null || true)
    titles=()
    for id in $(grep -o '0x[0-9a-f]*' <<<"$stack" || true); do
        titles+=("$(xprop -id "$id" -notype WM_NAME 2>/dev/null || true)")
    done
    if [ "${#titles[@]}" -ge 2 ]; then
        break
    fi
    sleep 0.1
done
sleep 1 # the main window's first layout and focus
stack=$(xprop -root -notype _NET_CLIENT_LIST_STACKING 2>/dev/null || true)
order=""
for id in $(grep -o '0x[0-9a-f]*' <<<"$stack" || true); do
    name=$(xprop -id "$id" -notype WM_NAME 2>/dev/null || true)
    case $name in
    *'"Log para Debug'*) order+="log " ;;
    *'"Interfaz Debug para KYR'*) order+="main " ;;
    esac
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if [ "$order" != "main log " ]; then
    echo "stacking from the bottom: ${order:-nothing}; the log should be above the main window" >&2
    exit 1
fi
echo "the log stands above the main window"
