#!/usr/bin/env bash
# Pictures of every scene of the road at a 4:3 tablet, a 16:9 screen and a 19.5:9 phone, taken in a
# window under Xvfb, and a contact sheet of them all: BUILD/screens/contact-sheet.png.
#   scripts/screens.sh [BUILD]
set -euo pipefail
build=${1:-build}
exe="$build/app/velto/velto"
out="$build/screens"
if [ ! -x "$exe" ] || [ ! -x "$build/tests/layout/game_screens" ]; then
  echo "Nothing to run in $build yet: build it first (make build)." >&2
  exit 1
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shot() {  # shape scene picture [options...]
  local shape=$1 name=$2 file=$3
  shift 3
  xvfb-run -a -s "-screen 0 2560x1440x24" "$exe" --window "$shape" --data-dir "$data" \
    --seed 3 --screenshot "$out/$file" "$@" >/dev/null 2>&1 ||
    echo "no picture of $name at $shape" >&2
}
# The first start plays the introduction video; after it the loading scene is what a child sees.
shot 1280x720 LoadBundles first-run.png --scene LoadBundles --frames 30
for shape in 1024x768 1920x1080 2340x1080; do
  shot "$shape" LoadBundles "$shape-1-LoadBundles.png" --scene LoadBundles --frames 2
  shot "$shape" PhaseSelect "$shape-2-PhaseSelect.png" --scene PhaseSelect --frames 30
  for phase in 1 2 3 4 5; do
    shot "$shape" "Phase$phase" "$shape-3-Phase$phase.png" --scene "Phase$phase" --frames 30
  done
  shot "$shape" Enroll "$shape-4-Enroll.png" --scene Enroll --frames 30
  shot "$shape" PupilLogin "$shape-5-PupilLogin.png" --scene PupilLogin --frames 60
  # A played sequence ends on its completion dialog.
  shot "$shape" Game "$shape-6-CompleteDialog.png" --autoplay 1 --autoplay-phase 3 \
    --autoplay-sound sh --wrong-share 0
  # Every game mid-play, the win and lose dialogs, the parent gate, settings and the grown-ups'
  # note (the 7-, 8- and 9- pictures).
  xvfb-run -a -s "-screen 0 2560x1440x24" "$build/tests/layout/game_screens" "$out" "$shape" \
    >/dev/null 2>&1 || echo "no pictures of the games at $shape" >&2
done
rm -f "$out/first-run.png"
# One row per shape, in the order a child meets the screens.
montage "$out"/1024x768-*.png "$out"/1920x1080-*.png "$out"/2340x1080-*.png -tile 23x3 \
  -geometry 320x180+4+4 -background '#202020' "$out/contact-sheet.png"
echo "$out/contact-sheet.png"
