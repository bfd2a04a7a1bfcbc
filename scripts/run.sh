#!/usr/bin/env bash
# Runs the game from a build folder: in a window when there is a display, otherwise the same road
# headless, played by the autoplayer. Extra arguments go to velto (make run ARGS="--seed 7").
set -euo pipefail
build=${1:-build}
shift || true
exe="$build/app/velto/velto"
if [ ! -x "$exe" ]; then
  echo "Nothing to run in $build yet: build it first (make build)." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set):"
echo "running the same road headless, played by the autoplayer."
exec "$exe" --headless --autoplay 1 "$@"
