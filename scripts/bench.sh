#!/usr/bin/env bash
# Runs every benchmark of a build folder and prints one table, a row a figure:
#   BENCH <name> <value> <baseline> <ratio> <goal> ok|MISS [(why a figure is impossible)]
#   (times in ms, memory in MB)
# each figure beside a baseline measured in the same run, then the count of rows that miss.
# Run it while nothing else builds: the figures are ratios, but a busy machine still widens them.
set -uo pipefail
build=${1:-build}
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
run() {
  "$@" 2>>"$build/bench.log" | grep '^BENCH ' | tee -a "$rows"
}
: >"$build/bench.log"
run "$build/bench/content/bench_content"
run "$build/bench/autoplay/bench_autoplay"
# The classroom service's own figures (signed /save-session posts from 50 clients) go to the log.
# The classroom service against its floor: signed /save-session from 50 clients beside raw inserts
# of the same rows, on SQLite and PostgreSQL, 2 and 4 copies, and a class with 60,000 sessions.
echo "== classroom service (details of each row)" >>"$build/bench.log"
run "$build/bench/server/bench_server" --seconds 5
if command -v xvfb-run >/dev/null; then
  screen=(-s "-screen 0 1280x720x24")
  SDL_AUDIODRIVER=dummy run xvfb-run -a "${screen[@]}" "$build/bench/autoplay/bench_autoplay" --window
  SDL_AUDIODRIVER=dummy run xvfb-run -a "${screen[@]}" "$build/bench/process/bench_process" \
    "$build/app/velto/velto" "$build/bench/process/bench_empty"
  run xvfb-run -a "${screen[@]}" "$build/bench/audio/bench_tap_to_sound"
else
  echo "xvfb-run is missing: the window figures were skipped"
fi
echo "== the teacher's class map: 30 pupils with 200 sequences each" >>"$build/bench.log"
"$build/bench/teacher/bench_teacher_map" >>"$build/bench.log" 2>&1 || true
missed=$(grep -cE ' MISS( \(|$)' "$rows" || true)
echo "BENCH rows that miss their goal: $missed (details of each program in $build/bench.log)"
