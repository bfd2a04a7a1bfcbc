#!/bin/sh
# Builds the fuzz targets with clang against the project's own libraries and runs each for a time
# budget (seconds, FUZZ_SECONDS, 60 by default), on FUZZ_JOBS cores at most (2 by default), from
# its seed corpus in fuzz/corpus. What a run finds goes to build-fuzz/corpus; an input that
# crashes goes to fuzz/crashes/<target>/, where `make test` replays it from then on.
set -eu
seconds="${1:-${FUZZ_SECONDS:-60}}"
jobs="${FUZZ_JOBS:-2}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
targets="json wordlist bundle servicereply sessionrecord serverrecord servicerequest"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVELTO_FUZZ=ON -DVELTO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" $(for t in $targets; do printf ' --target velto_fuzz_%s' "$t"; done)

status=0
for t in $targets; do
  mkdir -p "$build/corpus/$t" "$root/fuzz/crashes/$t"
  echo "fuzz: $t for ${seconds}s"
  "$build/fuzz/velto_fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$root/fuzz/crashes/$t/" -rss_limit_mb=2048 \
    "$build/corpus/$t" "$root/fuzz/corpus/$t" 2>"$build/fuzz-$t.log" || status=1
  grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE|cov:" "$build/fuzz-$t.log" | tail -2 || true
done
exit $status
