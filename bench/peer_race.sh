#!/usr/bin/env bash
# Our level-1 race against Debian's X-Moto in its --timedemo mode, run alternately in windows
# of 1280 x 720 under one Xvfb. For each game: CPU time per frame (all threads), the frame
# interval's median and 99th percentile, and the peak memory (resident), with our figures as
# ratios of the peer's. X-Moto is only run, never read or linked.
#   bench/peer_race.sh [--game BUILD/game] [--runs N] [--frames N] [--warmup N]
# Installs xmoto and xvfb with apt-get when they are missing (as root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game="$here/../build/game"
runs=3
frames=1500
warmup=100
level=_iL00_
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    *) echo "usage: $0 [--game BUILD/game] [--runs N] [--frames N] [--warmup N]" >&2; exit 2 ;;
  esac
done
[ -x "$game" ] || { echo "peer_race: no game at $game (build it first)" >&2; exit 2; }
need=()
[ -x /usr/games/xmoto ] || need+=(xmoto)
command -v Xvfb >/dev/null || need+=(xvfb)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "peer_race: missing packages; run as root: apt-get install -y ${need[*]}" >&2
    exit 2
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null
fi

. "$here/xvfb_display.sh"
cc -shared -fPIC -O2 -o "$work/frame_probe.so" "$here/frame_probe.c" -ldl

start_xvfb peer_race

printf '30 down 0 180 705\n32 up 0 180 705\n' >"$work/tap.txt"
mkdir -p "$work/xhome"
# X-Moto fills its level database on its first start; not part of any measured run.
HOME="$work/xhome" /usr/games/xmoto -ll >/dev/null 2>&1 || true

probe() {  # NAME RUN COMMAND...
  local out="$work/$1_$2.txt"
  FRAME_PROBE_WARMUP=$warmup FRAME_PROBE_FRAMES=$frames FRAME_PROBE_OUT="$out" \
    LD_PRELOAD="$work/frame_probe.so" timeout 900 "${@:3}" >"$work/$1_$2.log" 2>&1 || true
  [ -s "$out" ] || { echo "peer_race: $1 run $2 gave no figures (see its log)" >&2; tail -5 "$work/$1_$2.log" >&2; exit 1; }
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for r in $(seq "$runs"); do
  rm -rf "$work/save" && mkdir -p "$work/save"
  probe ours "$r" env SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$game" --room 0 --level 1 --size 1280x720 \
    --input "$work/tap.txt" --save "$work/save"
  probe peer "$r" env HOME="$work/xhome" /usr/games/xmoto --timedemo --nosound --nowww -win -res 1280x720 -l "$level"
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
