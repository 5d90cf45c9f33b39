#!/usr/bin/env bash
# Draws the README's pictures with a build, headless, into a folder, so that two builds' pictures
# can be compared (bench_picture_diff): a race with the jump and fire buttons pressed, the finish
# shelter, an armed truck, the guns, the sprite sheet, the captions, and the other scenes the
# README draws with the game itself by its own commands (obstacles, levels 2 and 15, the
# overlays, the first explanation, the map, the first comic and the garage).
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

shot() {  # NAME FRAME SCRIPT SIZE GAME_ARGS...
  local name=$1 frame=$2 script=$3 size=$4
  shift 4
  rm -rf "$work/save" && mkdir -p "$work/save"
  printf "$script" >"$work/input.txt"
  "$build/game" --headless --size "$size" --save "$work/save" --input "$work/input.txt" "$@" \
    --frames "$frame" --screenshot "$frame:$out/$name.png" --log "$work/$name.log" >"$work/$name.out"
}
race() {  # NAME FRAME SCRIPT: level 1 at 1433x805
  shot "$1" "$2" "$3" 1433x805 --room 0 --level 1
}
tap_start='30 down 0 180 705\n32 up 0 180 705\n'
fire_held='50 down 1 1338 760\n'
race race_buttons 151 "${tap_start}140 down 0 1343 718\n147 down 1 1203 718\n"
race race_start 90 "$tap_start"
# The gun clears the steel crate that stops a truck driven by the Start tap alone.
race finish 2405 "${tap_start}${fire_held}"
shot obstacles_breaking 270 "$tap_start" 1280x720 --room 0 --level 1
shot level_2_see_saw 800 "$tap_start" 1280x720 --room 0 --level 2
shot rescue_level_15 620 "${tap_start}${fire_held}55 down 3 280 770\n" 1280x720 --room 0 --level 15
shot race_overlays 480 "$tap_start" 1280x720 --room 0 --level 2
shot first_help 600 "$tap_start" 1280x720 --room 0 --level 1
shot level_map 60 "" 1280x720 --room 1
shot comic_1 80 "" 1280x720
shot garage_upgrade_window 80 '40 down 0 716 100\n42 up 0 716 100\n' 1280x720 --room 0 --level 1
"$build/tests/test_vehicle" --gtest_filter='TruckPicture.*' >"$work/truck.log" 2>&1
cp "$build/truck_pictures/car_4.png" "$out/car_4.png"  # the test writes beside its build's bundle
"$build/gun_sheet" "$out/guns.png" >/dev/null
"$build/asset_showcase" "$out/first_assets.png" >/dev/null
"$build/caption_sheet" "$out/captions.png" >/dev/null
ls "$out"
