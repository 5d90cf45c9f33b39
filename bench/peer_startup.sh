#!/usr/bin/env bash
# Start-up against Debian's X-Moto, in alternating runs under one Xvfb, both pinned to the same
# cores with the same number of llvmpipe threads: for ours, from exec to the first frame of the
# level map on a second start (the save made by a first start that saw the comic) and to the
# frame after it, the first whose step reads a tap made while the map shows; for X-Moto, from
# exec to its menu (its first frame followed by steady ones: the frames before are its loading
# screen). X-Moto is only run, never read or linked. With --game given more than once, each run
# starts every build in turn and then X-Moto, so the builds compare in the same run.
#   bench/peer_startup.sh [--game BUILD/game]... [--runs N] [--cores LIST] [--threads N]
# Installs xmoto, xvfb and xdotool with apt-get when they are missing (as root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
games=()
runs=3
cores=0-5
threads=
while [ $# -gt 0 ]; do
  case "$1" in
    --game) games+=("$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    *) echo "usage: $0 [--game BUILD/game]... [--runs N] [--cores LIST] [--threads N]" >&2; exit 2 ;;
  esac
done
[ ${#games[@]} -gt 0 ] || games=("$here/../build/game")
game=${games[0]}
. "$here/peer_setup.sh" peer_startup
mkdir -p "$work/first"
# The first start: the comic's pages skipped by taps, then on to the garage.
for i in $(seq 1 9); do printf '%d down 0 954 526\n%d up 0 954 526\n' $((100 + 20 * i)) $((102 + 20 * i)); done \
  >"$work/skip.txt"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --headless --save "$work/first" --input "$work/skip.txt" \
  --frames 400 >/dev/null 2>&1

# The frame that first shows the map, for each build: the start-up counts frames, so a headless
# second start shows it at the same frame as a windowed one. A dump is written after its frame's
# room change, so the first dump in the map is of the start room's last frame: the map is drawn
# from the frame after it.
maps=()
for g in "${games[@]}"; do
  rm -rf "$work/save" && cp -r "$work/first" "$work/save"
  dumps=()
  for f in $(seq 1 240); do dumps+=(--dump "$f:$work/dump_$f.json"); done
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$g" --headless --save "$work/save" --frames 240 "${dumps[@]}" \
    >/dev/null 2>&1
  map=
  for f in $(seq 1 240); do
    if python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1]))["room_name"] != "rm_main_menu")' \
      "$work/dump_$f.json" 2>/dev/null; then map=$f; break; fi
  done
  [ -n "$map" ] || { echo "peer_startup: $g: the second start never showed the map" >&2; exit 1; }
  maps+=("$((map + 1))")
  rm -f "$work"/dump_*.json
done

stamps() {  # NAME RUN FRAMES COMMAND...
  local out="$work/$1_$2.txt"
  FRAME_PROBE_FRAMES=$3 FRAME_PROBE_OUT="$out" LP_NUM_THREADS=$threads LD_PRELOAD="$work/frame_probe.so" \
    FRAME_PROBE_T0=$(date +%s%N) timeout 120 taskset -c "$cores" "${@:4}" >"$work/$1_$2.log" 2>&1 || true
  [ -s "$out" ] || { echo "peer_startup: $1 run $2 gave no figures (see its log)" >&2; tail -5 "$work/$1_$2.log" >&2; exit 1; }
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; pinned to cores $cores, LP_NUM_THREADS=$threads"
for i in "${!games[@]}"; do echo "build $i: ${games[$i]}, its map shows at frame ${maps[$i]}"; done
for r in $(seq "$runs"); do
  for i in "${!games[@]}"; do
    rm -rf "$work/save" && cp -r "$work/first" "$work/save"
    stamps "ours$i" "$r" $((maps[i] + 1)) env SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "${games[$i]}" --size 1280x720 \
      --save "$work/save"
  done
  stamps peer "$r" 40 env HOME="$work/xhome" /usr/games/xmoto --nosound --nowww -win -res 1280x720
  echo "run $r done (load $(cut -d' ' -f1 /proc/loadavg))"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work" "$runs" "${maps[@]}" <<'PY'
import sys, statistics
work, runs, maps = sys.argv[1], int(sys.argv[2]), [int(m) for m in sys.argv[3:]]
def swaps(name, r):
    return [float(x) for x in open(f"{work}/{name}_{r}.txt")]
def menu(t):
    # The first swap after which five frames come within 150 ms each.
    for i in range(len(t) - 5):
        if all(t[j + 1] - t[j] < 150 for j in range(i, i + 5)):
            return t[i]
    return float("nan")
head = "".join(f" {'build ' + str(i) + ' map':>12} {'takes a tap':>12}" for i in range(len(maps)))
print(f"\n{'run':>4}{head} {'X-Moto menu':>12}   (ms from exec)")
rows = []
for r in range(1, runs + 1):
    row = []
    for i, m in enumerate(maps):
        o = swaps(f"ours{i}", r)
        row += [o[m - 1], o[m]]
    row.append(menu(swaps("peer", r)))
    rows.append(row)
    print(f"{r:>4}" + "".join(f" {x:>12.0f}" for x in row))
med = [statistics.median(x[i] for x in rows) for i in range(len(rows[0]))]
peer = med[-1]
print(f"\nmedian X-Moto menu {peer:.0f} ms")
for i in range(len(maps)):
    shows, tap = med[2 * i], med[2 * i + 1]
    ratio = statistics.median(x[2 * i + 1] / x[-1] for x in rows)
    print(f"build {i}: map shows {shows:.0f} ms, takes a tap {tap:.0f} ms; ours/peer {ratio:.2f}x (median of the runs' ratios)")
# Where the time goes: each swap of each build, the median over the runs.
print("\nswaps (ms from exec, median of the runs)")
for i, m in enumerate(maps):
    per = [swaps(f"ours{i}", r) for r in range(1, runs + 1)]
    n = min(len(p) for p in per)
    print(f"build {i}: " + " ".join(f"{statistics.median(p[k] for p in per):.0f}" for k in range(n)))
PY
