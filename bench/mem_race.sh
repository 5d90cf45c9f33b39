#!/usr/bin/env bash
# Where a level-1 race's memory goes: runs each given build's race in a 1280 x 720 window under
# one Xvfb (as peer_race.sh does), builds alternating, and prints the peak resident memory
# (the kernel's high-water mark) with the resident memory of the mappings at the sampled peak:
# the heap (on a software rasteriser the textures live there), anonymous maps, the driver's
# libraries and the rest. The first build is the baseline; the others get ratios against it.
# --full starts each run the way a player does, on a save that has seen the first comic: the
# start-up, the map, level 1's play button, the garage, Start; otherwise the race room is
# entered at once (--room 0).
#   bench/mem_race.sh [--runs N] [--frames N] [--full] GAME [GAME...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=3
frames=600
full=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --full) full=1; shift ;;
    --*) echo "usage: $0 [--runs N] [--frames N] [--full] GAME [GAME...]" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--runs N] [--frames N] [--full] GAME [GAME...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "mem_race: needs Xvfb (apt-get install xvfb)" >&2; exit 2; }
. "$here/xvfb_display.sh"
start_xvfb mem_race
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null
printf '30 down 0 180 705\n32 up 0 180 705\n' >"$work/tap.txt"
mkdir -p "$work/first"
if [ "$full" = 1 ]; then
  # The save of a first start that skipped the comic's pages; then each run plays from the map.
  for i in $(seq 1 9); do printf '%d down 0 954 526\n%d up 0 954 526\n' $((100 + 20 * i)) $((102 + 20 * i)); done \
    >"$work/skip.txt"
  SDL_VIDEODRIVER=offscreen "$1" --headless --save "$work/first" --input "$work/skip.txt" --frames 400 \
    >/dev/null 2>&1
  printf '60 down 0 640 560\n62 up 0 640 560\n130 down 0 180 705\n132 up 0 180 705\n' >"$work/tap.txt"
fi
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
python3 - "$work" "$runs" "$frames" "$full" "$@" <<'PY'
import collections, os, statistics, subprocess, sys, time
work, runs, frames, full, games = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4] == "1", sys.argv[5:]

def rss_by_mapping(pid):
    out, name = collections.Counter(), None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if not parts[0].endswith(":"):
                name = parts[5] if len(parts) > 5 else "[anon]"
            elif parts[0] == "Rss:":
                out[name] += int(parts[1])
    return out

def kind(name):
    base = os.path.basename(name)
    if name in ("[heap]", "[anon]"): return name
    if base.startswith("libLLVM"): return "libLLVM"
    if base.startswith("swrast_dri") or "/dri/" in name: return "driver"
    return "other"

def run(game):
    save = f"{work}/save"
    subprocess.run(["rm", "-rf", save])
    subprocess.run(["cp", "-r", f"{work}/first", save])
    where = [] if full else ["--room", "0", "--level", "1"]
    p = subprocess.Popen([game, *where, "--size", "1280x720", "--input", f"{work}/tap.txt",
                          "--save", save, "--frames", frames, "--log", f"{work}/game.log"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak, at, t0 = collections.Counter(), 0.0, time.time()
    while True:
        pid, _, usage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            break
        try:
            m = rss_by_mapping(p.pid)
        except (OSError, ValueError):
            m = collections.Counter()
        if sum(m.values()) > sum(peak.values()):
            peak, at = m, time.time() - t0
        time.sleep(0.05)
    p.returncode = 0  # reaped above
    split = collections.Counter()
    for k, v in peak.items(): split[kind(k)] += v
    return usage.ru_maxrss / 1024, {k: v / 1024 for k, v in split.items()}, at

results = {g: [] for g in games}
for r in range(runs):
    for g in games:
        results[g].append(run(g))
    print(f"run {r + 1} done (load {open('/proc/loadavg').read().split()[0]})", flush=True)
kinds = ["[heap]", "[anon]", "libLLVM", "driver", "other"]
base = statistics.median(x[0] for x in results[games[0]])
print(f"\n{'full start, ' if full else ''}{frames} frames")
print(f"{'build':<40} {'peak MiB':>9} {'ratio':>6} " + " ".join(f"{k:>8}" for k in kinds) + "  peak at")
for g in games:
    rs = results[g]
    peak = statistics.median(x[0] for x in rs)
    cols = " ".join(f"{statistics.median(x[1].get(k, 0) for x in rs):8.1f}" for k in kinds)
    print(f"{g[-40:]:<40} {peak:9.1f} {peak / base:6.2f} {cols}  {statistics.median(x[2] for x in rs):.1f} s")
print(f"load after: {' '.join(open('/proc/loadavg').read().split()[:3])}")
PY
