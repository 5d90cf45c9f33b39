#!/bin/sh
# Speaks a story comic's voice track from its script:
#   speak_comic.sh ESPEAK_VOICE SPEED PITCH SCRIPT TAIL BAR OUT.ogg
# SCRIPT rows are "PAGE_TIME SPEAKER TEXT" (speaker robot, racer, young or narrator). Each page's
# lines are spoken one after another from the page's time, quickened (tempo, the pitch kept) where
# they would run into the next page. The track ends where the comic's effects track does: TAIL
# seconds after the last page's time, rounded up to whole bars of BAR seconds. espeak-ng reads every line from a file, never from the command
# line.
set -eu
. "$(dirname "$0")/robot_filter.sh"
voice=$1 speed=$2 pitch=$3 script=$4 tail=$5 bar=$6 out=$7
work="$out.parts"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
calc() { awk "BEGIN { printf \"%.4f\", ($1) }"; }
# Every part is 22.05 kHz mono, so the pieces join.
fmt="-r 22050 -c 1 -b 16"
HUMAN="highpass 70 compand 0.02,0.2 -60,-60,-30,-16,0,-8 -2 gain -n -7"

say() {  # SPEAKER TEXT_FILE OUT.wav
    case $1 in
        robot) v=$voice s=$speed p=$pitch fx=$ROBOT_EFFECTS ;;
        racer) v="$voice+m3" s=$((speed - 5)) p=38 fx=$HUMAN ;;
        young) v="$voice+m2" s=$((speed + 10)) p=88 fx=$HUMAN ;;
        narrator) v="$voice+m1" s=$((speed - 15)) p=30 fx="reverb 20 50 40 $HUMAN" ;;
        *) echo "$script: unknown speaker \"$1\"" >&2; exit 1 ;;
    esac
    espeak-ng -v "$v" -s "$s" -p "$p" -w "$work/raw.wav" -f "$2"
    # shellcheck disable=SC2086 # the effects and the format are words
    sox -V1 -D "$work/raw.wav" $fmt "$3" $fx
}

# Pass 1: every line to its own file, numbered by page; the page times in order.
page=0 last="" line=0
: > "$work/times"
while IFS= read -r row || [ -n "$row" ]; do
    case $row in '#'* | '') continue ;; esac
    time=${row%% *} rest=${row#* }
    who=${rest%% *} text=${rest#* }
    if [ "$time" != "$last" ]; then
        page=$((page + 1)) last=$time line=0
        echo "$time" >> "$work/times"
    fi
    line=$((line + 1))
    printf '%s\n' "$text" > "$work/text"
    say "$who" "$work/text" "$work/p$(printf %03d $page)_$(printf %03d $line).wav"
done < "$script"
[ "$page" -gt 0 ] || { echo "$script: no lines" >&2; exit 1; }

# Pass 2: each page from its time to the next page's (the last to its time + TAIL).
# shellcheck disable=SC2086
sox -D -n $fmt "$work/gap.wav" trim 0 0.25
first=$(head -n 1 "$work/times")
# shellcheck disable=SC2086
sox -D -n $fmt "$work/s000.wav" trim 0 "$first"
end=$(awk "BEGIN { e = ($(tail -n 1 "$work/times") + $tail) / $bar; b = int(e); if (b < e) b++; printf \"%.4f\", b * $bar }")
k=0
while IFS= read -r time; do
    k=$((k + 1))
    next=$(sed -n "$((k + 1))p" "$work/times")
    [ -n "$next" ] || next=$end
    n=$(printf %03d $k)
    set --
    for f in "$work/p${n}_"*.wav; do set -- "$@" "$f" "$work/gap.wav"; done
    sox -V1 -D "$@" "$work/page.wav"
    room=$(calc "$next - $time - 0.5")
    dur=$(sox --i -D "$work/page.wav")
    if [ "$(calc "$dur > $room")" = 1.0000 ]; then
        sox -V1 -D "$work/page.wav" "$work/fit.wav" tempo -s "$(calc "$dur / $room")"
    else
        cp "$work/page.wav" "$work/fit.wav"
    fi
    sox -V1 -D "$work/fit.wav" "$work/s$n.wav" pad 0.25 "$(calc "$next - $time")" trim 0 "$(calc "$next - $time")"
done < "$work/times"
sox -V1 -D "$work"/s*.wav "$work/track.wav"
# No dither and a fixed stream serial, so the same script always gives the same file.
oggenc -Q -q 4 -s 1 -o "$out.tmp.ogg" "$work/track.wav"
mv "$out.tmp.ogg" "$out"
