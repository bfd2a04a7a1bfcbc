#!/usr/bin/env bash
# Runs every benchmark of a build folder: the engine frame, content parsing and lookups, the
# autoplayer's whole sequences, and (under Xvfb) the window's frame times.
set -euo pipefail
build=${1:-build}
gbench=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
echo "== one headless frame: 500 sprites, 60 colliders, 100 routines"
"$build/bench/engine/bench_engine_frame" "${gbench[@]}"
echo "== word list parsing, tile layout, bundle lookups"
"$build/bench/content/bench_content" "${gbench[@]}"
echo "== 20 whole sequences, headless, on the virtual clock"
"$build/bench/autoplay/bench_autoplay"
echo "== classroom service: signed /save-session from 50 clients, SQLite and PostgreSQL"
"$build/bench/server/bench_server" --seconds 5
if command -v xvfb-run >/dev/null; then
  echo "== window frames under Xvfb (software renderer)"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$build/bench/window/bench_window"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$build/bench/autoplay/bench_autoplay" --window
else
  echo "xvfb-run is missing: the window benchmarks were skipped"
fi
echo "== the teacher's class map: 30 pupils with 200 sequences each"
"$build/bench/teacher/bench_teacher_map"
