#!/usr/bin/env bash
# A player's progression through every level, played by the autopilot: level 1 on a fresh
# save, then each next level with the coins earned so far spent in the garage; and the same
# autopilot with the stock truck, buying nothing. Writes both tables to docs/autopilot.md.
#   bench/autopilot_levels.sh [--game BUILD/game] [--data DIR] [--levels 1-40] [--out FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game="$here/../build/game"
levels=1-40
data=()
out="$here/../docs/autopilot.md"
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --data) data=(--data "$2"); shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--game BUILD/game] [--data DIR] [--levels 1-40] [--out FILE]" >&2; exit 2 ;;
  esac
done
[ -x "$game" ] || { echo "autopilot_levels: no game at $game (build it first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The two progressions run side by side: two game processes at a time.
python3 "$here/../tools/levels/autopilot.py" --game "$game" --fps 30 --levels "$levels" "${data[@]}" --table "$work/upgraded.md" \
  --work "$work/upgraded" >/dev/null 2>"$work/upgraded.log" &
up=$!
python3 "$here/../tools/levels/autopilot.py" --game "$game" --fps 30 --levels "$levels" "${data[@]}" --stock --table "$work/stock.md" \
  --work "$work/stock" >/dev/null 2>"$work/stock.log" &
st=$!
wait $up || true
wait $st || true
# Seconds and health left at the finish, averaged over each ten levels won.
means() {
  python3 - "$1" <<'PY'
import sys
rows = []
for line in open(sys.argv[1]):
    c = [x.strip() for x in line.strip().strip("|").split("|")]
    if len(c) >= 6 and c[0].isdigit() and c[1] == "won":
        rows.append((int(c[0]), float(c[4]), float(c[5].rstrip("%"))))
print("| levels | seconds left | health left |\n|---|---|---|")
for a in range(1, 41, 10):
    part = [r for r in rows if a <= r[0] < a + 10]
    if part:
        print("| %d to %d | %.0f | %.0f%% |" % (a, a + 9, sum(r[1] for r in part) / len(part),
                                            sum(r[2] for r in part) / len(part)))
PY
}
{
  echo "# The autopilot's progression"
  echo
  echo "Made by \`bench/autopilot_levels.sh\` (\`tools/levels/autopilot.py\` playing \`build/game\` headless at"
  echo "30 frames per second, the design rate): level 1 on a fresh save, then each next level with the coins earned so far"
  echo "spent in the garage, cheapest step first. Seconds and health left are at the finish; coins earned"
  echo "are the race's prize and kills as paid into the save; the upgrade state is the truck that raced"
  echo "(body number.level, the others level.step). Both tables come from one run of the script, each"
  echo "progression from a fresh save; a lost level's why is the results' reason (\"helicopter\" for a boss"
  echo "that reached the shelter first) or the autopilot's own (stalled)."
  echo
  cat "$work/upgraded.md"
  echo
  echo "The won levels' means, ten levels at a time:"
  echo
  means "$work/upgraded.md"
  echo
  echo "The same autopilot with the stock truck, buying nothing:"
  echo
  cat "$work/stock.md"
} > "$out"
echo "autopilot_levels: wrote $out"
