#!/usr/bin/env bash
# A player's progression through every level, played by the autopilot: level 1 on a fresh
# save, then each next level with the coins earned so far spent in the garage; and the same
# autopilot with the stock truck, buying nothing. Writes both tables to docs/autopilot.md.
#   bench/autopilot_levels.sh [--game BUILD/game] [--levels 1-40] [--out FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game="$here/../build/game"
levels=1-40
out="$here/../docs/autopilot.md"
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: $0 [--game BUILD/game] [--levels 1-40] [--out FILE]" >&2; exit 2 ;;
  esac
done
[ -x "$game" ] || { echo "autopilot_levels: no game at $game (build it first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The two progressions run side by side: two game processes at a time.
python3 "$here/../tools/levels/autopilot.py" --game "$game" --fps 30 --levels "$levels" --table "$work/upgraded.md" \
  --work "$work/upgraded" >/dev/null 2>"$work/upgraded.log" &
up=$!
python3 "$here/../tools/levels/autopilot.py" --game "$game" --fps 30 --levels "$levels" --stock --table "$work/stock.md" \
  --work "$work/stock" >/dev/null 2>"$work/stock.log" &
st=$!
wait $up || true
wait $st || true
{
  echo "# The autopilot's progression"
  echo
  echo "Made by \`bench/autopilot_levels.sh\` (\`tools/levels/autopilot.py\` playing \`build/game\` headless at"
  echo "30 frames per second, the design rate): level 1 on a fresh save, then each next level with the coins earned so far"
  echo "spent in the garage, cheapest step first. Seconds and health left are at the finish; coins earned"
  echo "are the race's prize and kills as paid into the save; the upgrade state is the truck that raced"
  echo "(body number.level, the others level.step)."
  echo
  cat "$work/upgraded.md"
  echo
  echo "The same autopilot with the stock truck, buying nothing:"
  echo
  cat "$work/stock.md"
} > "$out"
echo "autopilot_levels: wrote $out"
