#!/usr/bin/env bash
# The monkey on every scene: `velto --headless --monkey` started at each scene of the road in turn
# (the loading scene, phase selection, the five phase canvases, a sequence of games, enrolment,
# pupil login, and with the classroom service the pupils' road), each run with a seed of its own and a fresh data folder, round after round until
# MONKEY_SECONDS of wall time have passed (every scene is started at least once). It adds up, per
# start scene, the runs, their wall time, taps and ended sequences, and per place (a scene, a
# mini-game, a dialog) the taps and the time of play, and names the places never reached. A run
# that fails (stuck on a scene, crashed, a sanitizer report) fails the whole; its log is kept and
# its command printed.
#   scripts/monkey.sh [BUILD]
#   MONKEY_SECONDS (60), MONKEY_FRAMES per run (20000), MONKEY_SEED (the first run's seed),
#   MONKEY_OUT (the folder for its logs, BUILD/monkey), MONKEY_SERVICE=0 (no pupils' road)
set -uo pipefail
build=${1:-build}
exe="$build/app/velto/velto"
seconds=${MONKEY_SECONDS:-60}
frames=${MONKEY_FRAMES:-20000}
seed=${MONKEY_SEED:-$(date +%s)}
out=${MONKEY_OUT:-$build/monkey}
if [ ! -x "$exe" ]; then
  echo "Nothing to run in $build yet: build it first (make build)." >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
scenes="LoadBundles PhaseSelect Phase1 Phase2 Phase3 Phase4 Phase5 Game Enroll PupilLogin"
# The mini-games come from the build's game list; those dealt only in a pupil's sequence are
# reached on the pupils' road alone.
games="$build/games/game-titles.txt"
if [ ! -s "$games" ]; then
  echo "No game list in $build yet: build it first (make build)." >&2
  exit 1
fi
# Everything a child or a grown-up can reach without a classroom service.
places="$scenes $(awk -F '\t' '$3 != "pupil" { printf "Game/%s ", $1 }' "$games")
  CompleteDialog ParentGate SettingsDialog TeacherDialog"
pupil_places=$(awk -F '\t' '$3 == "pupil" { printf "Game/%s ", $1 }' "$games")

# With the classroom service built beside the game, a demo school on loopback: one start of each
# round is the pupils' road (a teacher enrols the device, a pupil signs in, sequences go to the
# service), the only road with the sound buttoning game.
service="$build/server/velto-service"
service_pid=""
teacher=""
if [ -x "$service" ] && [ "${MONKEY_SERVICE:-1}" != 0 ]; then
  for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 30000))
    "$service" --listen "127.0.0.1:$port" --data-dir "$out/service" --demo \
      >"$out/service.out" 2>"$out/service.log" &
    service_pid=$!
    for _ in $(seq 1 100); do
      grep -q "listening on" "$out/service.out" 2>/dev/null && break
      kill -0 "$service_pid" 2>/dev/null || break
      sleep 0.1
    done
    grep -q "listening on" "$out/service.out" && break
    kill "$service_pid" 2>/dev/null
    wait "$service_pid" 2>/dev/null
    service_pid=""
  done
  if [ -n "$service_pid" ]; then
    trap 'kill "$service_pid" 2>/dev/null; wait "$service_pid" 2>/dev/null' EXIT
    teacher=$(sed -n 's/^demo teacher: //p' "$out/service.out")
    scenes="$scenes Pupil"
    places="$places $pupil_places"
  else
    echo "monkey: the classroom service did not start (see $out/service.log); no pupils' road" >&2
  fi
fi

start=$(date +%s)
runs=0
failed=0
while :; do
  for scene in $scenes; do
    runs=$((runs + 1))
    log="$out/run-$runs-$scene.log"
    data="$out/data-$runs"
    began=$(date +%s.%N)
    if [ "$scene" = Pupil ]; then
      VELTO_MONKEY_TEACHER="$teacher" "$exe" --headless --monkey --scene Enroll \
        --service "http://127.0.0.1:$port" --frames "$frames" --seed "$seed" \
        --data-dir "$data" >"$log" 2>&1
    else
      "$exe" --headless --monkey --scene "$scene" --frames "$frames" --seed "$seed" \
        --data-dir "$data" >"$log" 2>&1
    fi
    status=$?
    ended=$(date +%s.%N)
    rm -rf "$data"
    sanitizer=$(grep -cE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log")
    if [ "$status" -ne 0 ] || [ "$sanitizer" -ne 0 ]; then
      failed=$((failed + 1))
      echo "monkey: FAILED (status $status, $sanitizer sanitizer reports): $exe --headless" \
        "--monkey --scene $scene --frames $frames --seed $seed (log: $log)" >&2
      grep -E "^velto: |ERROR: |runtime error:" "$log" | head -5 >&2
    fi
    awk -v s="$scene" -v seed="$seed" -v a="$began" -v b="$ended" -v st="$status" \
      -v san="$sanitizer" 'BEGIN { printf "run %s %s %.2f %s %s\n", s, seed, b - a, st, san }' \
      >>"$out/runs.txt"
    grep -E "^monkey: " "$log" | sed "s|^|$scene |" >>"$out/lines.txt"
    # A passing run's log is dropped; its counts are in lines.txt.
    [ "$status" -eq 0 ] && [ "$sanitizer" -eq 0 ] && rm -f "$log"
    seed=$((seed + 1))
  done
  [ $(($(date +%s) - start)) -ge "$seconds" ] && break
done

awk -v scenes="$scenes" -v places="$places" -v runs="$runs" '
  $1 == "run" { started[$2]++; wall[$2] += $4; total_wall += $4; if ($5 != 0 || $6 != 0) bad[$2]++ }
  $2 == "monkey:" && $3 == "at" {
    place = $4; sub(/:$/, "", place); taps[place] += $5; play[place] += $8; seen[place] = 1
  }
  $2 == "monkey:" && / taps made / {
    n = split($0, w, " "); made[$1] += $3; ended[$1] += w[n - 2]
    total_taps += $3; total_ended += w[n - 2]
  }
  END {
    printf "monkey: %-12s %5s %8s %8s %10s %7s\n", "start scene", "runs", "wall s", "taps",
      "sequences", "failed"
    n = split(scenes, order, " ")
    for (i = 1; i <= n; i++) {
      s = order[i]
      printf "monkey: %-12s %5d %8.0f %8d %10d %7d\n", s, started[s], wall[s], made[s], ended[s],
        bad[s]
    }
    printf "monkey: %-20s %8s %8s\n", "place", "taps", "play s"
    n = split(places, want, /[ \n]+/)
    missing = ""
    for (i = 1; i <= n; i++) {
      p = want[i]
      if (p == "") continue
      if (p in seen) printf "monkey: %-20s %8d %8.0f\n", p, taps[p], play[p]
      else missing = missing " " p
      listed[p] = 1
    }
    for (p in seen) if (!(p in listed)) printf "monkey: %-20s %8d %8.0f\n", p, taps[p], play[p]
    if (missing != "") print "monkey: never reached:" missing
    printf "monkey: %d runs in %.0f s, %d taps made, %d sequences ended\n", runs, total_wall,
      total_taps, total_ended
  }
' "$out/runs.txt" "$out/lines.txt"
if [ "$failed" -ne 0 ]; then
  echo "monkey: $failed of $runs runs failed" >&2
  exit 1
fi
echo "monkey: $runs runs, no failure, no sanitizer report"
