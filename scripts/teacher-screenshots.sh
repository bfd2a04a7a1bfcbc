#!/usr/bin/env bash
# Screenshots of the teacher's pages for a class of 25 pupils after a made-up term, in
# BUILD/teacher-shots: the class page with its groups at laptop, tablet and phone width, a square's
# detail with its words, and the print view with its PDF. The service with its demo school, the term
# seeder, and Debian's Chromium driven by playwright-core.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
out="$build/teacher-shots"
data=$(mktemp -d)
mkdir -p "$out"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$build/server/velto-service" --listen "127.0.0.1:$port" --data-dir "$data" --demo >"$data/out" 2>"$data/err" &
service=$!
trap 'kill $service 2>/dev/null; wait $service 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 100); do grep -q "listening on" "$data/out" && break; sleep 0.1; done
read -r _ _ email password < <(grep "^demo teacher:" "$data/out")
class=$("$build/server/teacher/velto-seed-term" --data-dir "$data" --teacher "$email" --pupils 25 \
        --sequences 60 | awk '{print $2}' | tr -d :)
node tests/teacher/screenshots.mjs "http://127.0.0.1:$port" "$email" "$password" "$class" "$out"
echo "screenshots in $out"
