#!/usr/bin/env bash
# The shipped levels are what their recipes make, and the recipes of levels 4 on what
# make_recipes.py writes: a level edited by hand, or a recipe changed without writing its level
# again, fails here.
#   tools/levels/check_levels.sh LEVEL_TOOL
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bad=0
python3 "$here/make_recipes.py" --out "$work"
for r in "$here"/recipes/lvl_*.json; do
  made="$work/$(basename "$r")"
  [ -f "$made" ] || continue  # written by hand
  cmp -s "$r" "$made" || { echo "recipes/$(basename "$r") differs from make_recipes.py's"; bad=1; }
done
for r in "$here"/recipes/lvl_*.json; do
  n=$(basename "$r" .json); n=${n#lvl_}
  "$tool" write "$r" "$work/level_out.txt" || { bad=1; continue; }
  cmp -s "$work/level_out.txt" "$here/../../data/levels/lvl_${n}_for_KV.txt" ||
    { echo "data/levels/lvl_${n}_for_KV.txt differs from what recipes/lvl_$n.json makes"; bad=1; }
done
exit $bad
