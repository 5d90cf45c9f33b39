#!/usr/bin/env bash
# The race bench of two builds in turn (before, after, before, after...), so that the split by
# pass of each comes from the same stretch of the machine's load: a build of the commit before a
# change against one of the change itself.
#   bench/race_frame_vs.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [-- BENCH_ARGS...]
# BENCH_ARGS go to bench_race_frame (default: 300 frames at 1280x720).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 BEFORE_BUILD AFTER_BUILD [ROUNDS] [-- BENCH_ARGS...]" >&2; exit 2; }
before=$1 after=$2
shift 2
rounds=2
if [ $# -gt 0 ] && [ "$1" != "--" ]; then rounds=$1; shift; fi
[ "${1:-}" = "--" ] && shift
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(300 1280x720)
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2}
for b in "$before" "$after"; do
  [ -x "$b/bench/bench_race_frame" ] || { echo "no $b/bench/bench_race_frame" >&2; exit 2; }
done
for ((r = 1; r <= rounds; r++)); do
  for side in before after; do
    b=$before
    [ $side = after ] && b=$after
    echo "=== round $r, $side ($b)"
    "$b/bench/bench_race_frame" "${args[@]}"
  done
done
