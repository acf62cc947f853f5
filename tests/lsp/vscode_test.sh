#!/usr/bin/env bash
# The VS Code extension: its tests (the grammar under vscode-textmate, the manifest against
# kyrlsp) on a fresh npm ci, then `vsce package` and what `vsce ls` says the package holds.
# Usage: vscode_test.sh SOURCE_DIR BUILD_DIR KYRLSP VERSION
set -euo pipefail
source_dir=$1 build_dir=$2
export KYRLSP=$3 KYR_VERSION=$4

vsix=$("$source_dir/editors/vscode/build-vsix" --test "$build_dir/editors")
[ "$(basename "$vsix")" = "kyr-$KYR_VERSION.vsix" ] || { echo "unexpected package $vsix" >&2; exit 1; }
[ -s "$vsix" ] || { echo "no package at $vsix" >&2; exit 1; }

listed=$(cd "$build_dir/editors/vscode" && npx --no-install vsce ls </dev/null)
status=0
if grep -qxF build-vsix <<<"$listed"; then
  echo "the package carries its build script" >&2
  status=1
fi
for file in package.json extension.js language-configuration.json syntaxes/kyr.tmLanguage.json \
            README.md LICENSE.txt node_modules/vscode-languageclient/package.json; do
  if ! grep -qxF "$file" <<<"$listed"; then
    echo "vsce ls does not list $file" >&2
    status=1
  fi
done
if grep -q '^test/' <<<"$listed"; then
  echo "the package carries the tests" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "vscode: $vsix"
exit "$status"
