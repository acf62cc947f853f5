#!/usr/bin/env bash
# scripts/setup's groups: the demo's group builds and runs the programs and brings nothing the
# tests alone need (the cross compiler, clang); every group together brings both. The packages
# are never installed: dpkg-query says none is, and apt-get only writes down what it was asked.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
mkdir "$fake/bin"
printf '#!/bin/sh\nexit 1\n' >"$fake/bin/dpkg-query"
printf '#!/bin/sh\n[ "$1" = install ] && shift 3 && echo "$@" >>"%s/asked"\nexit 0\n' "$fake" \
  >"$fake/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$fake/bin/sudo"
chmod +x "$fake/bin"/*

asked() { # ARGS...: the packages scripts/setup ARGS asks for, one a line
  rm -f "$fake/asked"
  PATH="$fake/bin:$PATH" "$top/scripts/setup" "$@" >/dev/null
  tr ' ' '\n' <"$fake/asked"
}
failed=0
check() { # WHAT LIST PACKAGE present|absent
  local found=absent
  if grep -qx -- "$3" <<<"$2"; then found=present; fi
  if [ "$found" != "$4" ]; then
    echo "FAILED: $1: $3 is $found" >&2
    failed=1
  fi
}

demo=$(asked --only build)
for package in cmake g++ flex bison libwxgtk3.2-dev libgtest-dev nlohmann-json3-dev; do
  check "--only build" "$demo" "$package" present
done
for package in g++-mingw-w64-x86-64 clang clang-format libclang-rt-14-dev gtkwave neovim; do
  check "--only build" "$demo" "$package" absent
done
all=$(asked lintian)
for package in cmake libwxgtk3.2-dev clang-format g++-mingw-w64-x86-64 xvfb lintian; do
  check "every group" "$all" "$package" present
done
if PATH="$fake/bin:$PATH" "$top/scripts/setup" --only docs >/dev/null 2>&1; then
  echo "FAILED: an unknown group was taken" >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "setup groups: passed"
exit "$failed"
