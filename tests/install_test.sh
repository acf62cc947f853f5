#!/usr/bin/env bash
# cmake --install puts the six programs, the examples, the desktop entry with its icons and
# metadata, and the manual pages under a prefix, and the installed assembler and disassembler work
# from there.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/kyrasm bin/kyrdis bin/kyrsim bin/kyrrun bin/kyrdap bin/kyrlsp bin/DebugKYR share/applications/debugkyr.desktop \
         share/pixmaps/debugkyr.xpm share/kyr/examples/counter.asm \
         share/metainfo/debugkyr.metainfo.xml share/doc/kyr/copyright share/doc/kyr/changelog.gz; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
for side in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${side}x${side}/apps/debugkyr.png
    # The PNG signature, then the header chunk: width and height, 8-bit RGBA.
    printf -v expected '89504e470d0a1a0a0000000d49484452%08x%08x0806' "$side" "$side"
    [ "$(od -An -tx1 -N26 "$icon" | tr -d ' \n')" = "$expected" ] ||
        { echo "not a $side-pixel RGBA PNG: $icon"; exit 1; }
done
for program in kyrasm kyrdis kyrsim kyrrun kyrdap kyrlsp DebugKYR; do
    page=$prefix/share/man/man1/$program.1.gz
    manual=$(gzip -dc "$page")
    grep -q "^\.TH $(tr a-z A-Z <<<"$program") 1 " <<<"$manual" ||
        { echo "no manual page for $program: $page"; exit 1; }
done
grep -q '^Exec=DebugKYR --default-port=sim %f$' "$prefix/share/applications/debugkyr.desktop"
export PATH="$prefix/bin:$PATH"
listing=$(kyrasm "$prefix/share/kyr/examples/counter.asm" | kyrdis)
[ "${listing%%$'\n'*}" = 'LDI R1, $00' ]
kyrrun --expect 'M[$82]=9' "$prefix/share/kyr/examples/counter.asm" >/dev/null
echo "install layout ok"
