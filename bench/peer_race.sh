#!/usr/bin/env bash
# Our level-1 race against Debian's X-Moto in its --timedemo mode, run alternately in windows
# of 1280 x 720 under one Xvfb. For each game: CPU time per frame (all threads), the frame
# interval's median and 99th percentile, and the peak memory (resident), with our figures as
# ratios of the peer's. X-Moto is only run, never read or linked.
# Both runs are alike: both drive all the time (ours from a fixed seed after a tap on Start;
# X-Moto's rider holds the throttle, and the level is restarted before he reaches the wall that
# ends it, so no measured frame is its still "try again" scene), both are pinned to the same
# cores and both rasterise with the same number of llvmpipe threads. Both run unpaced: X-Moto's
# timedemo draws frame after frame, and ours is given --unpaced (a measuring flag that turns off
# its frame limiter), so the frame intervals compare like with like.
#   bench/peer_race.sh [--game BUILD/game] [--runs N] [--frames N] [--warmup N] [--cores LIST]
#                      [--threads N]
# Installs xmoto, xvfb and xdotool with apt-get when they are missing (as root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game="$here/../build/game"
runs=3
frames=1500
warmup=100
level=_iL00_
cores=0-5
threads=
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    *) echo "usage: $0 [--game BUILD/game] [--runs N] [--frames N] [--warmup N] [--cores LIST] [--threads N]" >&2
       exit 2 ;;
  esac
done
. "$here/peer_setup.sh" peer_race

printf '30 down 0 180 705\n32 up 0 180 705\n' >"$work/tap.txt"

probe() {  # NAME RUN COMMAND...
  local out="$work/$1_$2.txt"
  FRAME_PROBE_WARMUP=$warmup FRAME_PROBE_FRAMES=$frames FRAME_PROBE_OUT="$out" LP_NUM_THREADS=$threads \
    LD_PRELOAD="$work/frame_probe.so" timeout 900 taskset -c "$cores" "${@:3}" >"$work/$1_$2.log" 2>&1 || true
  [ -s "$out" ] || { echo "peer_race: $1 run $2 gave no figures (see its log)" >&2; tail -5 "$work/$1_$2.log" >&2; exit 1; }
}

# X-Moto's rider: the throttle held once its window is up, and the level begun again every
# 3 s, before the wall at about 4 s throws him off (Return starts it again, dead or alive).
drive_peer() {  # PID of the measured run
  for _ in $(seq 200); do xdotool search --name X-Moto >/dev/null 2>&1 && break; sleep 0.05; done
  xdotool mousemove 640 360 keydown Up
  while kill -0 "$1" 2>/dev/null; do sleep 3; xdotool key Return 2>/dev/null || true; done
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; pinned to cores $cores, LP_NUM_THREADS=$threads"
for r in $(seq "$runs"); do
  rm -rf "$work/save" && mkdir -p "$work/save"
  probe ours "$r" env SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$game" --room 0 --level 1 --size 1280x720 \
    --seed 1 --unpaced --input "$work/tap.txt" --save "$work/save"
  probe peer "$r" env HOME="$work/xhome" /usr/games/xmoto --timedemo --nosound --nowww -win -res 1280x720 \
    -l "$level" &
  peer=$!
  drive_peer "$peer" &
  driver=$!
  status=0
  wait "$peer" || status=$?
  kill "$driver" 2>/dev/null || true
  wait "$driver" 2>/dev/null || true
  xdotool keyup Up 2>/dev/null || true
  [ "$status" -eq 0 ] || exit "$status"
  echo "run $r done (load $(cut -d' ' -f1 /proc/loadavg))"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work" "$runs" <<'PY'
import sys, statistics
work, runs = sys.argv[1], int(sys.argv[2])
def read(name, r):
    d = {}
    for line in open(f"{work}/{name}_{r}.txt"):
        k, *v = line.split()
        d[k] = v
    iv = sorted(float(x) for x in d["intervals_ms"])
    return {"cpu": float(d["cpu_s"][0]) * 1000 / int(d["frames"][0]),
            "median": statistics.median(iv), "p99": iv[min(len(iv) - 1, int(0.99 * len(iv)))],
            "mem": int(d["maxrss_kib"][0]) / 1024}
rows = {n: [read(n, r) for r in range(1, runs + 1)] for n in ("ours", "peer")}
print(f"\n{'run':>4} {'game':>5} {'CPU/frame ms':>13} {'interval median':>16} {'p99':>8} {'peak MiB':>9}")
for r in range(runs):
    for n in ("ours", "peer"):
        x = rows[n][r]
        print(f"{r + 1:>4} {n:>5} {x['cpu']:>13.2f} {x['median']:>16.2f} {x['p99']:>8.2f} {x['mem']:>9.1f}")
med = {n: {k: statistics.median(x[k] for x in rows[n]) for k in rows[n][0]} for n in rows}
print("\nmedian of the runs:")
for k, label in (("cpu", "CPU per frame (ms)"), ("median", "frame interval median (ms)"),
                 ("p99", "frame interval p99 (ms)"), ("mem", "peak memory (MiB)")):
    o, p = med["ours"][k], med["peer"][k]
    print(f"  {label:<28} ours {o:9.2f}  peer {p:9.2f}  ours/peer {o / p:6.2f}x")
PY
