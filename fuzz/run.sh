#!/usr/bin/env bash
# Runs every fuzz target (or those named) for SECONDS each under ASan + UBSan, seeded with the
# shipped files and the cases in fuzz/corpus/. Fails on a crash, a sanitizer report or an
# input that takes longer than the per-input limit (FUZZ_TIMEOUT, 30 s: a loaded machine
# may stall a process for seconds); the input is kept in build-fuzz/artifacts.
#   fuzz/run.sh [--jobs N] [SECONDS] [TARGET...]      (default: 60 s each, one at a time)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=1
if [ "${1:-}" = "--jobs" ]; then jobs=$2; shift 2; fi
seconds=${1:-60}
shift || true
all=(level map_file csv json_data text_table sprite_manifest font_manifest skeleton curves input_file)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

tools/deps.sh --fuzz
[ -f build/bundle/sprites/manifest.json ] || echo "fuzz: no build/bundle yet; the manifests go unseeded" >&2
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

seeds() {  # the shipped files a target reads
  case $1 in
    level) echo data/levels ;;
    csv) echo data/price_details.csv ;;
    json_data) echo data/*.json ;;
    text_table) echo data/texts ;;
    sprite_manifest) echo build/bundle/sprites/manifest.json ;;
    font_manifest) echo build/bundle/fonts/manifest.json ;;
    skeleton) echo data/skeletons ;;
    curves) echo data/curves ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/artifacts build-fuzz/logs
run_one() {
  local t=$1 work=build-fuzz/corpus/$1 seed_dir=build-fuzz/seeds/$1
  mkdir -p "$work" "$seed_dir"
  # libFuzzer reads folders: the shipped files go into one, by their own names.
  for s in $(seeds "$t"); do
    if [ -d "$s" ]; then cp -f "$s"/* "$seed_dir"/ 2>/dev/null || true; elif [ -f "$s" ]; then cp -f "$s" "$seed_dir"/; fi
  done
  local extra=()
  [ -d "fuzz/corpus/$t" ] && extra+=("fuzz/corpus/$t")
  if nice build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-30}" -rss_limit_mb=2048 \
       -max_len=131072 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$t"- \
       "$work" "$seed_dir" "${extra[@]}" >build-fuzz/logs/"$t".log 2>&1; then
    local runs cov
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' build-fuzz/logs/"$t".log | grep -o '[0-9]*$' || echo ?)
    cov=$(grep -o 'cov: [0-9]*' build-fuzz/logs/"$t".log | tail -1 | grep -o '[0-9]*$' || echo ?)
    echo "fuzz $t: ${seconds} s, $runs inputs, coverage $cov edges, nothing found"
  else
    echo "fuzz $t: FAILED (build-fuzz/logs/$t.log, input in build-fuzz/artifacts/)" >&2
    grep -E "ERROR|SUMMARY|runtime error|timeout|Test unit" build-fuzz/logs/"$t".log | head -5 >&2
    return 1
  fi
}

status=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" || status=1 &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
done
wait
exit $status
