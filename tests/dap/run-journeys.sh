#!/usr/bin/env bash
# Installs the debug adapter client from the committed lock into a build folder of its own (the
# npm cache under ~/.cache/kyr/npm), then runs the journeys through kyrdap with node's runner.
# Usage: run-journeys.sh KYRDAP WORK_DIR EXAMPLES_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kyrdap=$1 work=$2 examples=$3
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$work/"
(cd "$work" && npm ci --cache "${KYR_CACHE:-$HOME/.cache/kyr}/npm" --prefer-offline --no-audit \
  --no-fund --loglevel=error)
cp "$here/journeys.test.js" "$work/"
cd "$work"
KYRDAP="$kyrdap" EXAMPLES_DIR="$examples" node --test journeys.test.js
