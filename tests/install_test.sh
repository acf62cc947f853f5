#!/usr/bin/env bash
# cmake --install puts the five programs, the examples, the desktop entry and the icon under a
# prefix, and the installed assembler and disassembler work from there.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/kyrasm bin/kyrdis bin/kyrsim bin/kyrrun bin/DebugKYR share/applications/debugkyr.desktop \
         share/pixmaps/debugkyr.xpm share/kyr/examples/counter.asm; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
grep -q '^Exec=DebugKYR$' "$prefix/share/applications/debugkyr.desktop"
export PATH="$prefix/bin:$PATH"
kyrasm "$prefix/share/kyr/examples/counter.asm" | kyrdis | head -1 | grep -q '^LDI R1, \$00$'
kyrrun --expect 'M[$82]=9' "$prefix/share/kyr/examples/counter.asm" >/dev/null
echo "install layout ok"
