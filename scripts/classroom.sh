#!/usr/bin/env bash
# make classroom: the classroom service on loopback with its demo school, and the game pointed at
# it with a data folder of its own, so pupil mode is one sign-in away.
set -euo pipefail
build=${1:-build}
shift || true
port=${CLASSROOM_PORT:-8787}
root="$build/classroom"
service="$build/server/velto-service"
game="$build/app/velto/velto"
mkdir -p "$root"
if [ ! -x "$service" ]; then
  echo "velto-service is not built in $build yet (make build)." >&2
  exit 1
fi
"$service" --listen "127.0.0.1:$port" --data-dir "$root/service" --demo \
  > "$root/service.out" 2> "$root/service.log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 300); do
  grep -q "listening on" "$root/service.out" 2>/dev/null && break
  if ! kill -0 "$pid" 2>/dev/null; then
    cat "$root/service.log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q "listening on" "$root/service.out"; then
  echo "velto-service did not start within 30 seconds; its log is $root/service.log" >&2
  exit 1
fi
url="http://127.0.0.1:$port"
echo "The classroom service runs at $url (its log: $root/service.log)."
grep "^demo " "$root/service.out"
echo "In the game: the gear at the top right, hold the gate's button, \"Sign in\", tick the consent"
echo "box and sign in with the demo teacher's address and password above; pupils of the two demo"
echo "classes then pick their name. The service stops when the game ends."
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$game" --service "$url" --data-dir "$root/game" "$@"
else
  echo "No display found: the service keeps running for other clients until Ctrl-C."
  wait "$pid"
fi
