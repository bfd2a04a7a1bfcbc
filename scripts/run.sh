#!/usr/bin/env bash
# Runs the game from a build folder. Without a display the same road runs headless.
set -euo pipefail
build=${1:-build}
shift || true
if [ -x "$build/app/velto" ]; then
  exec "$build/app/velto" "$@"
fi
if [ -x "$build/app/velto_demo" ]; then
  echo "The game is not built yet: running the headless engine demo instead."
  exec "$build/app/velto_demo" "$@"
fi
echo "Nothing to run in $build yet." >&2
exit 1
