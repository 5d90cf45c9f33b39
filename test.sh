#!/usr/bin/env bash
# Set up, build and run every test. With --asan: the same under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
preset=default
[ "${1:-}" = "--asan" ] && preset=asan
tools/deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
