#!/usr/bin/env bash
# Draws the README's pictures with a build, headless, into a folder, so that two builds' pictures
# can be compared (bench_picture_diff): a race with the jump and fire buttons pressed, the finish
# shelter, an armed truck, the guns, the sprite sheet and the captions.
#   bench/readme_pictures.sh BUILD_DIR OUT_DIR
#   bench/readme_pictures.sh --compare BEFORE_DIR AFTER_DIR [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
if [ "${1:-}" = "--compare" ]; then
  before=$2 after=$3 build=${4:-$here/../build}
  pairs=()
  for f in "$before"/*.png; do pairs+=("$f" "$after/$(basename "$f")"); done
  exec "$build/bench/bench_picture_diff" "${pairs[@]}"
fi
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR | --compare BEFORE_DIR AFTER_DIR [BUILD_DIR]" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

race() {  # NAME FRAME SCRIPT
  rm -rf "$work/save" && mkdir -p "$work/save"
  printf "$3" >"$work/input.txt"
  "$build/game" --headless --room 0 --level 1 --size 1433x805 --save "$work/save" --input "$work/input.txt" \
    --frames "$2" --screenshot "$2:$out/$1.png" --log "$work/$1.log"
}
tap_start='30 down 0 180 705\n32 up 0 180 705\n'
race race_buttons 151 "${tap_start}140 down 0 1343 718\n147 down 1 1203 718\n"
race race_start 90 "$tap_start"
race finish 1400 "$tap_start"
"$build/tests/test_vehicle" --gtest_filter='TruckPicture.*' >"$work/truck.log" 2>&1
cp "$build/truck_pictures/car_4.png" "$out/car_4.png"  # the test writes beside its build's bundle
"$build/gun_sheet" "$out/guns.png" >/dev/null
"$build/asset_showcase" "$out/first_assets.png" >/dev/null
"$build/caption_sheet" "$out/captions.png" >/dev/null
ls "$out"
