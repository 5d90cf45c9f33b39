#!/bin/sh
# Speaks one voice line in the robot companion's voice:
#   speak.sh ESPEAK_VOICE SPEED PITCH TEXT_FILE OUT.ogg
# espeak-ng reads the text from the file (never from the command line) and sox turns it into
# the robot (robot_filter.sh).
set -eu
. "$(dirname "$0")/robot_filter.sh"
voice=$1 speed=$2 pitch=$3 text=$4 out=$5
tmp="$out.tmp.wav"
robot="$out.robot.wav"
trap 'rm -f "$tmp" "$robot"' EXIT
espeak-ng -v "$voice" -s "$speed" -p "$pitch" -w "$tmp" -f "$text"
# No dither and a fixed stream serial, so the same line always gives the same file.
# shellcheck disable=SC2086 # the effects are words
sox -V1 -D "$tmp" "$robot" $ROBOT_EFFECTS
oggenc -Q -q 4 -s 1 -o "$out.tmp.ogg" "$robot"
mv "$out.tmp.ogg" "$out"
