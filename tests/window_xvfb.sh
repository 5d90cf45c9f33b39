#!/usr/bin/env bash
# What only a real window shows, tried on a virtual X display with xdotool: the window's title,
# Escape as the back key (the garage's upgrade window closes, then the garage leaves for the
# map), and a race that pauses when its window is hidden and again when it loses the focus.
#   tests/window_xvfb.sh BUILD_DIR
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "window_xvfb: needs Xvfb and xdotool (tools/deps.sh)"; exit 77; }
. "$here/../bench/xvfb_display.sh"
start_xvfb window_xvfb
export ALSOFT_DRIVERS=null LP_NUM_THREADS=2
unset SDL_VIDEODRIVER

game_pid=
fail() {
  echo "window_xvfb: $*" >&2
  [ -f "$work/game.log" ] && tail -n 20 "$work/game.log" >&2
  exit 1
}
stop_game() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; fi
  game_pid=
}
trap 'stop_game; cleanup' EXIT
# Waits up to 30 s for a line of the game's log.
wait_log() {
  for _ in $(seq 300); do grep -q -- "$1" "$work/game.log" 2>/dev/null && return 0; sleep 0.1; done
  fail "no \"$1\" in the log: $2"
}
play() {  # ARGS...: a live game in a window of 1280 x 720, its log in $work/game.log
  stop_game
  rm -f "$work/game.log"
  "$build/game" --size 1280x720 --save "$work/save" --log "$work/game.log" "$@" &
  game_pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1) || true
  [ -n "$wid" ] || fail "no window"
}
# GUI points of the rooms (view 1433 x 806) in the window's pixels.
click() {
  xdotool mousemove --window "$wid" $(($1 * 1280 / 1433)) $(($2 * 720 / 806)) click 1
}

mkdir -p "$work/save"
play --room 0 --level 1
title=$(xdotool getwindowname "$wid")
[ "$title" = "Truck game" ] || fail "the window is called \"$title\""
wait_log "funnel->rm_race->enter" "the garage did not open"
sleep 2
xdotool windowfocus --sync "$wid" 2>/dev/null || true
click 716 100  # the engine panel's upper half opens its upgrade window
sleep 2
xdotool key Escape
sleep 2
grep -q "funnel->rm_main_menu->enter" "$work/game.log" && fail "one Escape left the garage"
xdotool key Escape
wait_log "funnel->rm_main_menu->enter" "the second Escape did not leave the garage"

for away in hide unfocus; do
  play --room 0 --level 1
  wait_log "funnel->rm_race->enter" "the garage did not open ($away)"
  sleep 2
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  click 180 706  # Start
  wait_log "truck mass before" "the race did not start ($away)"
  sleep 2
  grep -q "press_pause" "$work/game.log" && fail "the race paused by itself ($away)"
  if [ "$away" = hide ]; then
    xdotool windowunmap --sync "$wid"
    sleep 1
    xdotool windowmap --sync "$wid"
  else
    xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')"  # the focus goes to the desktop
  fi
  wait_log "press_pause" "the race ran on while its window was away ($away)"
done
echo "window_xvfb: title, Escape and the pause of a window left alone all hold"
