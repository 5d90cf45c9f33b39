#!/usr/bin/env bash
# Start-up against Debian's X-Moto, in alternating runs under one Xvfb, both pinned to the same
# cores with the same number of llvmpipe threads: for ours, from exec to the first frame of the
# level map on a second start (the save made by a first start that saw the comic) and to the
# frame after it, the first whose step reads a tap made while the map shows; for X-Moto, from
# exec to its menu (its first frame followed by steady ones: the frames before are its loading
# screen). X-Moto is only run, never read or linked.
#   bench/peer_startup.sh [--game BUILD/game] [--runs N] [--cores LIST] [--threads N]
# Installs xmoto, xvfb and xdotool with apt-get when they are missing (as root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game="$here/../build/game"
runs=3
cores=0-5
threads=
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    *) echo "usage: $0 [--game BUILD/game] [--runs N] [--cores LIST] [--threads N]" >&2; exit 2 ;;
  esac
done
. "$here/peer_setup.sh" peer_startup
mkdir -p "$work/first"
# The first start: the comic's pages skipped by taps, then on to the garage.
for i in $(seq 1 9); do printf '%d down 0 954 526\n%d up 0 954 526\n' $((100 + 20 * i)) $((102 + 20 * i)); done \
  >"$work/skip.txt"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --headless --save "$work/first" --input "$work/skip.txt" \
  --frames 400 >/dev/null 2>&1

# The frame that first shows the map: the start-up counts frames, so a headless second start
# shows it at the same frame as a windowed one.
rm -rf "$work/save" && cp -r "$work/first" "$work/save"
dumps=()
for f in $(seq 1 240); do dumps+=(--dump "$f:$work/dump_$f.json"); done
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --headless --save "$work/save" --frames 240 "${dumps[@]}" \
  >/dev/null 2>&1
map=
for f in $(seq 1 240); do
  if python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1]))["room_name"] != "rm_main_menu")' \
    "$work/dump_$f.json" 2>/dev/null; then map=$f; break; fi
done
[ -n "$map" ] || { echo "peer_startup: the second start never showed the map" >&2; exit 1; }

stamps() {  # NAME RUN FRAMES COMMAND...
  local out="$work/$1_$2.txt"
  FRAME_PROBE_FRAMES=$3 FRAME_PROBE_OUT="$out" LP_NUM_THREADS=$threads LD_PRELOAD="$work/frame_probe.so" \
    FRAME_PROBE_T0=$(date +%s%N) timeout 120 taskset -c "$cores" "${@:4}" >"$work/$1_$2.log" 2>&1 || true
  [ -s "$out" ] || { echo "peer_startup: $1 run $2 gave no figures (see its log)" >&2; tail -5 "$work/$1_$2.log" >&2; exit 1; }
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; pinned to cores $cores, LP_NUM_THREADS=$threads"
echo "our map shows at frame $map"
for r in $(seq "$runs"); do
  rm -rf "$work/save" && cp -r "$work/first" "$work/save"
  stamps ours "$r" $((map + 1)) env SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$game" --size 1280x720 --save "$work/save"
  stamps peer "$r" 40 env HOME="$work/xhome" /usr/games/xmoto --nosound --nowww -win -res 1280x720
  echo "run $r done (load $(cut -d' ' -f1 /proc/loadavg))"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work" "$runs" "$map" <<'PY'
import sys, statistics
work, runs, map_frame = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def swaps(name, r):
    return [float(x) for x in open(f"{work}/{name}_{r}.txt")]
def menu(t):
    # The first swap after which five frames come within 150 ms each.
    for i in range(len(t) - 5):
        if all(t[j + 1] - t[j] < 150 for j in range(i, i + 5)):
            return t[i]
    return float("nan")
rows = []
print(f"\n{'run':>4} {'our map shows':>14} {'takes a tap':>12} {'X-Moto menu':>12}   (ms from exec)")
for r in range(1, runs + 1):
    o, p = swaps("ours", r), swaps("peer", r)
    rows.append((o[map_frame - 1], o[map_frame], menu(p)))
    print(f"{r:>4} {rows[-1][0]:>14.0f} {rows[-1][1]:>12.0f} {rows[-1][2]:>12.0f}")
shows, tap, peer = (statistics.median(x[i] for x in rows) for i in range(3))
print(f"\nmedian: map shows {shows:.0f} ms, takes a tap {tap:.0f} ms; X-Moto's menu {peer:.0f} ms;"
      f" ours/peer {tap / peer:.2f}x")
PY
