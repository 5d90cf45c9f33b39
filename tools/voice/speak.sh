#!/bin/sh
# Speaks one voice line in the robot companion's voice:
#   speak.sh ESPEAK_VOICE SPEED PITCH TEXT_FILE OUT.ogg
# espeak-ng reads the text from the file (never from the command line) and sox turns it into
# the robot: band-limited like a small speaker, a 70 Hz amplitude buzz, a short metallic comb
# echo, then gentle compression so it stays clear over the engine on a phone. The peak is
# left at -7 dB: the game plays voice lines at twice their gain.
set -eu
voice=$1 speed=$2 pitch=$3 text=$4 out=$5
tmp="$out.tmp.wav"
robot="$out.robot.wav"
trap 'rm -f "$tmp" "$robot"' EXIT
espeak-ng -v "$voice" -s "$speed" -p "$pitch" -w "$tmp" -f "$text"
# No dither and a fixed stream serial, so the same line always gives the same file.
sox -V1 -D "$tmp" "$robot" \
    fade 0.01 -0 0.04 gain -8 highpass 140 lowpass 6500 tremolo 70 30 echo 0.8 0.7 7 0.3 \
    compand 0.02,0.25 -60,-60,-30,-16,0,-8 -2 gain -n -7
oggenc -Q -q 4 -s 1 -o "$out.tmp.ogg" "$robot"
mv "$out.tmp.ogg" "$out"
