#!/usr/bin/env bash
# Debian's Neovim, headless, with its built-in language client on kyrlsp: a source with errors
# shows kyrasm's diagnostics, and hover, definition and completion answer.
# Usage: neovim_test.sh KYRLSP
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/programa.asm" <<'ASM'
bucle: ADDI R1, 1
       LDI R2, 300
       STOPP
       JMP nada % 
       JMP bucle
       STOP
ASM
export KYRLSP=$1 KYR_SOURCE="$work/programa.asm"
# No user configuration, no swap file, and a private home for the editor's state.
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
timeout 60 nvim --headless --clean -n -c "luafile $here/neovim_client.lua" </dev/null
